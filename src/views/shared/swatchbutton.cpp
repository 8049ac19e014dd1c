/*
 * Paints a fixed-size rounded square filled with its hex colour, a border stroked inside the edge,
 * a wash while pressed and a focus ring tinted by the colour. The pointing-hand cursor follows the
 * enabled state through changeEvent.
 */
#include "views/shared/swatchbutton.h"

#include "views/shared/hexcolour.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal swatchRadius = Theme::Radius::small;
} // namespace

SwatchButton::SwatchButton(const QString &hex, qreal side, qreal borderWidth, const ThemeColor &border,
                           QWidget *parent, Role role)
    : TWAbstractButton(parent, role), m_hex(hex), m_side(side), m_borderWidth(borderWidth), m_border(border)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwatchButton::sizeHint() const
{
    // Rounding up means a side of 22.5 asks for 23 pixels, so the square is never clipped.
    const int side = qCeil(m_side);
    return QSize(side, side);
}

void SwatchButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    TWAbstractButton::changeEvent(event);
}

void SwatchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, m_side, m_side);
    p.setPen(Qt::NoPen);
    p.setBrush(colourFromHex(m_hex));
    p.drawPath(Theme::roundedRect(r, swatchRadius));
    Theme::strokeInside(p, r, swatchRadius, m_border.color(), m_borderWidth);
    if (isDown()) {
        // A pressed swatch gets a 12% wash of the text colour over its fill.
        p.setBrush(Theme::text().at(0.12));
        p.drawPath(Theme::roundedRect(r, swatchRadius));
    }
    paintFocusRing(p, r, swatchRadius, colourFromHex(m_hex));
}
