/*
 * Paints the round remove cross in its Solid or Quiet look and keeps the fill it sits on; the
 * focus ring's colour is chosen against that fill, and setBackdrop() repaints so the ring follows
 * a new one.
 */
#include "views/shared/removebutton.h"

#include "views/shared/contrast.h"
#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal crossPoints = 9;
} // namespace

RemoveButton::RemoveButton(Look look, QWidget *parent)
    : TWAbstractButton(parent), m_look(look), m_backdrop(Theme::surface())
{
    setToolTip(QStringLiteral("Remove"));
    setAccessibleName(QStringLiteral("Remove"));
    setDestructive(true);
    // With width equal to height, the focus ring's radius of side / 2 makes it a circle.
    setFixedSize(side, side);
}

void RemoveButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QColor cross = Theme::paper().color();
    if (m_look == Look::Solid) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::ink().color());
        // The half-point inset keeps the antialiased edge of the disc inside the widget.
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        cross = Theme::textFaint().color();
        // A Quiet button draws no tint when idle, only when it is hovered or pressed.
        if (isDown() || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::inkTint().color());
            p.drawEllipse(r);
        }
    }
    Icons::paint(p, QStringLiteral("xmark"), r, crossPoints, cross);
    // The ring's colour is chosen against the backdrop, not the disc, so a Solid ring also stands
    // out from the fill around it.
    if (showsFocusRing())
        Theme::paintFocusRing(p, r, side / 2.0, contrast::ringOn(m_backdrop.color()));
}

void RemoveButton::setBackdrop(const ThemeColor &fill)
{
    m_backdrop = fill;
    update();
}
