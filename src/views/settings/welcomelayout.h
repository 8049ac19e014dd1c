#pragma once

#include "model/garmentcategory.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The geometry and texts of the welcome page, apart from any widget.
namespace welcome {

// Which theme colour fills a banner tile.
enum class TileFill { SageMark, Denim, Rose, GlyphTile, Honey, TileSage, Terracotta };

struct Tile
{
    GarmentCategory category;
    TileFill fill;
    double tilt; // degrees, when shown
    double dy;   // from the banner's middle; negative is up
};

// The banner's seven tiles, left to right.
const QList<Tile> &tiles();

struct PlacedTile
{
    QPointF anchor; // the tile's centre when shown
    double size;    // the tile's width; its height is 1.3 times that
};

// Tile i of n sits at x = (i + 0.5) * W / n, y = H / 2 + dy; every tile is
// min(W / n - 18, 92) wide.
QList<PlacedTile> placeTiles(const QSizeF &banner);

// The dashed thread: from just left of the banner through every anchor to
// just right of it, each step a cubic curve whose two control points sit at
// the horizontal middle of the step, at the heights of its two ends.
QPainterPath threadPath(const QSizeF &banner);

// "You have 12 pieces in your closet. …", or the invitation for an empty closet.
QString greeting(qsizetype pieces);
// "Add your first piece" for an empty closet, else "Add a piece".
QString addButtonTitle(qsizetype pieces);
// "Open closet · 12 pieces".
QString openClosetTitle(qsizetype pieces);

// When tile i starts to rise, in milliseconds after the banner is shown.
int tileDelayMs(int index);

} // namespace welcome
