/*
 * Draws the application's mark at any size. The widget fixes itself to a square of its size
 * rounded up (20.5 gives 21 by 21) and paints through the static paint(), which other code may
 * also call with its own painter. paint() fills a rounded tile with a vertical gradient, strokes
 * the thread path over it, and adds a hairline inside the tile's edge.
 */
#include "views/shared/logomark.h"

#include "views/shared/theme.h"
#include "views/shared/threadwellnest.h"

#include <QPainter>

LogoMark::LogoMark(qreal size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("logoMark"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize LogoMark::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void LogoMark::paint(QPainter &painter, const QRectF &rect)
{
    // The mark stays square, centred in the rectangle and sized to its shorter side: a 40 by 30
    // rectangle gives a 30-point square starting 5 points in from the left.
    const qreal size = qMin(rect.width(), rect.height());
    const QRectF square(rect.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    const qreal radius = cornerRadius(size);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile's own colour, a shade lighter at the top.
    const QColor tile = Theme::logoTile().color();
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, tile.lighter(125));
    gradient.setColorAt(1, tile);
    painter.fillPath(Theme::roundedRect(square, radius), gradient);

    const QPen pen(Theme::logoThread().color(), strokeWidth(size), Qt::SolidLine, Qt::RoundCap,
                   Qt::RoundJoin);
    painter.strokePath(ThreadwellNest::path(square), pen);
    painter.restore();
    Theme::strokeInside(painter, square, radius, Theme::hairline());
}

void LogoMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size));
}
