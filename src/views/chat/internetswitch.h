#pragma once

#include "views/shared/twabstractbutton.h"

class ModelSettings;

// The capsule that turns Internet access on and off: checked while it is
// on, as a switch is.
class InternetSwitch : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit InternetSwitch(ModelSettings &settings, QWidget *parent = nullptr);
    bool isOn() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    void sync();
    ModelSettings &m_settings;
};
