/*
 * A fixed-size button that paints a dashed rounded square with a plus icon and its focus ring,
 * sized from the pending strip's tile constants.
 */
#include "views/chat/addtile.h"

#include "views/chat/pendingstrip.h"
#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal addDash = 4;
constexpr qreal addGap = 3;
constexpr qreal addLine = 1.5;
} // namespace

AddTile::AddTile(QWidget *parent) : TWAbstractButton(parent)
{
    setObjectName(QStringLiteral("pendingAdd"));
    setAccessibleName(QStringLiteral("Add photos"));
    setFixedSize(PendingStrip::side, PendingStrip::side + PendingStrip::removeShift);
    setCursor(Qt::PointingHandCursor);
}

void AddTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The square sits below an empty band of removeShift height, which is why the widget is that
    // much taller than it is wide.
    const QRectF square(0, PendingStrip::removeShift, PendingStrip::side, PendingStrip::side);
    const QRectF inner = square.adjusted(addLine / 2, addLine / 2, -addLine / 2, -addLine / 2);
    QPen pen(Theme::hairlineStrong().color(), addLine);
    // QPen dash lengths count in pen widths, so dividing by the line width gives dashes of 4 and
    // gaps of 3 units; the half-width inset above keeps the stroke inside the square.
    pen.setDashPattern({addDash / addLine, addGap / addLine});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(Theme::roundedRect(inner, PendingStrip::tileRadius));
    Icons::paint(p, QStringLiteral("plus"), square, 18, Theme::textMuted().color());
    paintFocusRing(p, square, PendingStrip::tileRadius);
}
