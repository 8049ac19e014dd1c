/*
 * Shows one icon, sized once at construction to its point size times Theme::iconScale rounded up,
 * and lets mouse events pass through to the widget beneath it.
 */
#include "views/shared/symbolview.h"

#include "views/shared/icons.h"

#include <QPainter>
#include <QtMath>

SymbolView::SymbolView(const QString &name, qreal points, const ThemeColor &color, QWidget *parent)
    : QWidget(parent), m_name(name), m_points(points), m_colour(color)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SymbolView::sizeHint() const
{
    const int side = qCeil(m_points * Theme::iconScale);
    return QSize(side, side);
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(p, m_name, QRectF(rect()), m_points, m_colour.color());
}
