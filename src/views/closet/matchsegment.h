#pragma once

#include "views/shared/twabstractbutton.h"

// One segment of the match picker.
class MatchSegment : public TWAbstractButton
{
    Q_OBJECT
public:
    MatchSegment(const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
