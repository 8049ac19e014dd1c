/*
 * Paints a fixed round colour well. It draws a hue ring, then an inner disc in the set colour (the
 * placeholder colour while that colour is invalid), then a strong hairline outline and the focus
 * ring. setColor stores the colour and repaints.
 */
#include "views/shared/wellbutton.h"

#include "views/shared/theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal wellSide = 24;

} // namespace

namespace colourslots {

WellButton::WellButton(QWidget *parent) : TWAbstractButton(parent)
{
    setObjectName(QStringLiteral("colourWheelWell"));
    setAccessibleName(QStringLiteral("Colour wheel"));
    // qCeil keeps the widget at least as large as the 24-unit drawing.
    setFixedSize(qCeil(wellSide), qCeil(wellSide));
}

void WellButton::setColor(const QColor &color)
{
    m_colour = color;
    update();
}

void WellButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // A hue ring around the chosen colour, so it reads as a wheel.
    QConicalGradient hues(r.center(), 90);
    const int steps = 6;
    // There are seven stops, 0 through 6. Stop 6 takes hue 6 % 6 = 0, so the ring closes on the
    // hue it began with.
    for (int i = 0; i <= steps; ++i)
        hues.setColorAt(qreal(i) / steps, QColor::fromHsvF(float(i % steps) / steps, 0.55f, 0.9f));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawEllipse(r);
    // 24 / 5 = 4.8 on each side leaves a disc 14.4 across, ringed by a hue band 4.8 wide.
    const qreal inset = wellSide / 5;
    p.setBrush(m_colour.isValid() ? m_colour : Theme::placeholder().color());
    p.drawEllipse(r.adjusted(inset, inset, -inset, -inset));
    p.setPen(QPen(Theme::hairlineStrong().color(), Theme::hairlineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    paintFocusRing(p, r, wellSide / 2);
}

} // namespace colourslots
