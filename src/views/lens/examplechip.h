#pragma once

#include "views/shared/twabstractbutton.h"

// A text button on glass in a capsule: the describe step's examples.
class ExampleChip : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit ExampleChip(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hover = false;
};
