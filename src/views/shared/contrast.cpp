/*
 * Computes contrast as the accessibility guidelines' luminance ratio and uses it to choose text,
 * edge and focus-ring colours against a fill.
 */
#include "views/shared/contrast.h"

#include "views/shared/theme.h"

#include <algorithm>
#include <cmath>

namespace {
qreal relativeLuminance(const QColor &c)
{
    const auto channel = [](qreal v) {
        // Linearises an sRGB channel in 0..1 before the channels are weighted.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Below this a fill melts into its surface.
constexpr qreal edgeRatio = 2.0;
// What a focus indicator needs against what is beside it.
constexpr qreal ringRatio = 3.0;
} // namespace

namespace contrast {

qreal ratio(const QColor &a, const QColor &b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    // The 0.05 terms keep black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textOn(const QColor &fill)
{
    const QColor paper = Theme::onAccent().color();
    const QColor ink = Theme::ink().light();
    // A tie goes to the paper.
    return ratio(paper, fill) >= ratio(ink, fill) ? paper : ink;
}

bool needsEdge(const QColor &fill, const QColor &surface)
{
    return ratio(fill, surface) < edgeRatio;
}

QColor ringOn(const QColor &fill, const QColor &border)
{
    for (const QColor &ring :
         {Theme::focusRing().color(), Theme::accent().color(), Theme::accentPressed().color()}) {
        // An invalid border, the default, skips the border test.
        if (ratio(ring, fill) >= ringRatio && (!border.isValid() || ratio(ring, border) >= ringRatio))
            return ring;
    }
    // The text colour is the fallback, and it is returned without a contrast check.
    return Theme::text().color();
}

} // namespace contrast
