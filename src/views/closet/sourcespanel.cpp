/*
 * Paints the sources panel as a rounded paper fill with a dashed peach hairline drawn wholly
 * inside its edge.
 */
#include "views/closet/sourcespanel.h"

#include "views/shared/theme.h"

#include <QPainter>

namespace {

constexpr qreal sourcesDash = 5;
constexpr qreal sourcesGapDash = 4;

// A rounded rectangle with a dashed line inside its edge.
void strokeDashedInside(QPainter &p, const QRectF &rect, qreal radius, const QColor &colour, qreal width,
                        qreal dash, qreal gap)
{
    const qreal half = width / 2;
    QPen pen(colour, width);
    // Qt measures dash patterns in pen widths, so the lengths are divided by the width to keep
    // them in pixels.
    pen.setDashPattern({dash / width, gap / width});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The path is inset by half the pen width, with its radius reduced by the same amount, so the
    // stroke's outer side follows the panel's edge.
    p.drawPath(Theme::roundedRect(rect.adjusted(half, half, -half, -half), radius - half));
}

} // namespace

SourcesPanel::SourcesPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inboxSources"));
}

void SourcesPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillPath(Theme::roundedRect(r, Theme::Radius::card), Theme::paper().color());
    strokeDashedInside(p, r, Theme::Radius::card, Theme::peachStrong().color(), Theme::hairlineWidth,
                       sourcesDash, sourcesGapDash);
}
