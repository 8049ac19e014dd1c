#pragma once

#include "views/shared/twabstractbutton.h"

// One segment of a segmented picker (the grid's density, the tags' match):
// its label, after a symbol when it has one. Checked while it is the
// picker's choice: one of an exclusive set, heard as a radio button.
class PickerSegment : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit PickerSegment(const QString &label, const QString &symbol = QString(),
                           QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};
