#include "views/shared/removebutton.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal crossPoints = 9;
} // namespace

RemoveButton::RemoveButton(Look look, QWidget *parent) : TWAbstractButton(parent), m_look(look)
{
    setToolTip(QStringLiteral("Remove"));
    setAccessibleName(QStringLiteral("Remove"));
    setDestructive(true);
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
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        cross = Theme::textFaint().color();
        if (isDown() || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::inkTint().color());
            p.drawEllipse(r);
        }
    }
    Icons::paint(p, QStringLiteral("xmark"), r, crossPoints, cross);
    paintFocusRing(p, r, side / 2.0);
}
