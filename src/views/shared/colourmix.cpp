/*
 * Blends two colours linearly, per RGBA channel, in floating point.
 */
#include "views/shared/colourmix.h"

#include <QtGlobal>

QColor mixColour(const QColor &from, const QColor &to, qreal t)
{
    // With the clamp, a t of 1.3 gives exactly `to`.
    t = qBound<qreal>(0, t, 1);
    const auto mix = [t](qreal a, qreal b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}
