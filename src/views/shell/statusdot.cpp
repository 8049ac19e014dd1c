/*
 * A fixed 7-point square widget that paints itself as an antialiased circle in the theme's honey
 * mark colour; its size hint matches that fixed size.
 */
#include "views/shell/statusdot.h"

#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr int dotSide = 7;
} // namespace

StatusDot::StatusDot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsStatusDot"));
    setFixedSize(dotSide, dotSide);
}

QSize StatusDot::sizeHint() const
{
    return QSize(dotSide, dotSide);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::honeyMark().color());
    p.drawEllipse(QRectF(rect()));
}
