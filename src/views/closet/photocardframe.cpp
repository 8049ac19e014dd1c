/*
 * Paints the photo card's background: a rounded paper shape with a hairline peach border, dashed
 * while setDashed has left it on.
 */
#include "views/closet/photocardframe.h"

#include "views/shared/theme.h"

#include <QPainter>
#include <QPainterPath>

PhotoCardFrame::PhotoCardFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("photoCard"));
}

void PhotoCardFrame::setDashed(bool dashed)
{
    // Returning on an unchanged setting avoids a needless repaint.
    if (m_dashed == dashed)
        return;
    m_dashed = dashed;
    update();
}

void PhotoCardFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the hairline border falls inside the widget instead of being
    // clipped at its edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Theme::roundedRect(r, Theme::Radius::card);
    p.fillPath(shape, QColor(Theme::paper()));
    QPen pen(QColor(Theme::peachStrong()), Theme::hairlineWidth);
    if (m_dashed)
        pen.setDashPattern({dashOn, dashOff});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
