/*
 * Strokes a category's silhouette and then each of its seam paths with one pen, reading the path
 * texts from GarmentGlyph and fitting them to the rect. The widget repaints whenever its category
 * or colour changes.
 */
#include "views/shared/garmentoutline.h"

#include "views/shared/garmentglyph.h"

#include <QPainter>

GarmentOutline::GarmentOutline(GarmentCategory category, const QColor &color, QWidget *parent)
    : QWidget(parent), m_category(category), m_colour(color)
{
    setObjectName(QStringLiteral("garmentOutline"));
    // Nothing is drawn behind the strokes, so the parent shows through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void GarmentOutline::setCategory(GarmentCategory category)
{
    m_category = category;
    update();
}

void GarmentOutline::setColor(const QColor &color)
{
    m_colour = color;
    update();
}

void GarmentOutline::paint(QPainter &painter, const QRectF &rect, GarmentCategory category,
                           const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The width scales with the rect but never drops below 1.2: a 100-wide rect gives 4.5, a
    // 20-wide one gives 1.2.
    const QPen pen(color, strokeWidth(rect.width()), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(GarmentGlyph::path(GarmentGlyph::outline(category), rect), pen);
    for (const QString &detail : GarmentGlyph::details(category))
        painter.strokePath(GarmentGlyph::path(detail, rect), pen);
    painter.restore();
}

void GarmentOutline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_category, m_colour);
}
