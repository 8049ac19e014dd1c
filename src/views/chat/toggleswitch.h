#pragma once

#include "views/shared/twabstractbutton.h"

// A small on/off switch in the accent colour.
class ToggleSwitch : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
