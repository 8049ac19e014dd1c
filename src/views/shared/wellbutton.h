#pragma once

#include "views/shared/twabstractbutton.h"

#include <QColor>

namespace colourslots {

// The colour well: shows the wheel's colour and opens the colour dialog.
class WellButton : public TWAbstractButton
{
public:
    explicit WellButton(QWidget *parent);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

} // namespace colourslots
