/*
 * Strokes the shape's outline, clipped to the shape, so only the inner half of a double-width line
 * shows.
 */
#include "views/results/paintedge.h"

#include "views/shared/theme.h"

#include <QPainter>
#include <QPainterPath>

void paintEdge(QPainter &p, const QPainterPath &shape)
{
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.strokePath(shape, QPen(Theme::hairlineStrong().color(), 2 * Theme::hairlineWidth));
    p.restore();
}
