/*
 * Pure geometry, timing and wording for the welcome page, kept apart from any widget. A fixed
 * table of seven tiles feeds placeTiles, and threadPath strings the resulting anchors together, so
 * for the same banner size the thread always passes through each tile's centre. The text helpers
 * choose their wording from the closet's piece count.
 */
#include "views/settings/welcomelayout.h"

#include "base/countphrase.h"

#include <algorithm>

namespace welcome {

const QList<Tile> &tiles()
{
    // Built once on first call and shared by reference. Each entry is {category, fill, tilt, dy},
    // so the first tile tilts -8 degrees and sits 22 points above the middle.
    static const QList<Tile> list{
        {GarmentCategory::Tops, TileFill::SageMark, -8, -22},
        {GarmentCategory::Bottoms, TileFill::Denim, 3, 20},
        {GarmentCategory::Outer, TileFill::Rose, -2, -30},
        {GarmentCategory::Dresses, TileFill::GlyphTile, 6, 12},
        {GarmentCategory::Tops, TileFill::Honey, 4, 30},
        {GarmentCategory::Outer, TileFill::TileSage, -5, -16},
        {GarmentCategory::Bottoms, TileFill::Terracotta, 7, 22},
    };
    return list;
}

QList<PlacedTile> placeTiles(const QSizeF &banner)
{
    const QList<Tile> &all = tiles();
    const double n = double(all.size());
    const double w = banner.width();
    const double h = banner.height();
    // For a 900-wide banner, 900 / 7 - 18 ≈ 110.6, so the 92 cap applies; at 700 wide the size is
    // 100 - 18 = 82.
    const double size = std::min(w / n - 18.0, 92.0);
    QList<PlacedTile> placed;
    placed.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        placed.append(PlacedTile{QPointF((double(i) + 0.5) * w / n, h / 2.0 + all[i].dy), size});
    return placed;
}

QPainterPath threadPath(const QSizeF &banner)
{
    const double w = banner.width();
    const double h = banner.height();
    QList<QPointF> points{QPointF(-12.0, h / 2.0 + 18.0)};
    for (const PlacedTile &tile : placeTiles(banner))
        points.append(tile.anchor);
    points.append(QPointF(w + 12.0, h / 2.0 - 14.0));

    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF from = points[i - 1];
        const QPointF to = points[i];
        const double midX = (from.x() + to.x()) / 2.0;
        // Placing both control points at the step's middle x keeps the curve flat where it meets
        // each point. In a 900 by 240 banner, the step from (-12, 138) to (64.3, 98) puts them at
        // (26.1, 138) and (26.1, 98).
        path.cubicTo(QPointF(midX, from.y()), QPointF(midX, to.y()), to);
    }
    return path;
}

QString greeting(qsizetype pieces)
{
    if (pieces == 0)
        return QStringLiteral(
            "Add a few pieces first. Tags, lenses and chat all work from what's in your closet.");
    return QStringLiteral("You have ") +
           countPhrase(pieces, QStringLiteral("piece"), QStringLiteral("pieces")) +
           QStringLiteral(" in your closet. Here's what you can do with them.");
}

QString addButtonTitle(qsizetype pieces)
{
    return pieces == 0 ? QStringLiteral("Add your first piece") : QStringLiteral("Add a piece");
}

QString openClosetTitle(qsizetype pieces)
{
    return QStringLiteral("Open closet \u00b7 ") +
           countPhrase(pieces, QStringLiteral("piece"), QStringLiteral("pieces"));
}

int tileDelayMs(int index)
{
    // Each tile starts 80 ms after the one before it: tile 0 at 150 ms, tile 6 at 630 ms.
    return 150 + 80 * index;
}

} // namespace welcome
