#pragma once

#include "views/shared/twabstractbutton.h"

class ModelSettings;

// The capsule that turns Internet access on and off.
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
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void sync();
    ModelSettings &m_settings;
    bool m_hover = false;
};
