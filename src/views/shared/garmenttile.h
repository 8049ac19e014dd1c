#pragma once

#include "model/garment.h"
#include "views/shared/photothumbnails.h"

#include <QRectF>
#include <QStringList>

class QPainter;

// The card of one piece in the closet grid and on the tags page: its picture
// at the left, then its name, its material in capitals (always a line, even
// when empty) and, when it has one, its brand, each on one line cut at the
// end. The card lifts 1 point and its shadow deepens under the pointer.
//
// Painting is a plain function so a grid delegate can draw thousands of
// pieces with no widget each; GarmentTileView is the same drawing as a widget.
namespace garmenttile {

// How far a card rises under the pointer.
constexpr qreal lift = 1;

struct Metrics
{
    qreal spacing;     // between picture and text
    qreal picture;     // side of the picture
    qreal lineSpacing; // between the text lines
    qreal nameSize;
    qreal materialSize;
    qreal brandSize;
    qreal padding; // on every side of the card
};
const Metrics &metrics(bool compact);

// What the delegate knows of the item: how far the hover has gone (0 to 1)
// and whether the item has the keyboard.
struct State
{
    qreal hover = 0;
    bool focused = false;
};

// The card's height; the width is whatever the grid offers.
qreal height(bool compact);
// The text lines as shown, before cutting: name, MATERIAL and, only when the
// brand is not empty, the brand.
QStringList textLines(const Garment &garment);
// The same lines as painted on a card of this width, each cut to fit.
QStringList shownLines(const Garment &garment, bool compact, qreal cardWidth);
// What the picture square shows while the photo is still decoding.
enum class WhileLoading {
    EmptySquare, // the empty picture fill
    Glyph,       // the piece's glyph, so a grid never shows blank squares
};

// Paints the card in rect (the shadow falls just outside it). The photo comes
// from `thumbnails` (the application's own when null) and is never decoded
// here: the result says whether it was painted, or is Loading (the cache's
// ready() follows, and the item wants painting again).
//
// A card at rest or fully lifted, with its photo decoded or without one, is
// kept as a pixmap keyed by everything that shapes its look (the piece's
// shown fields, size, pixel position within a device pixel, hover, focus,
// pixel ratio, appearance), so a grid repaint draws one pixmap per card.
PhotoThumbnails::State paint(QPainter &painter, const QRectF &rect, const Garment &garment, bool compact,
                             const State &state = {}, PhotoThumbnails *thumbnails = nullptr,
                             WhileLoading whileLoading = WhileLoading::EmptySquare);
// The same card painted in place, never kept.
PhotoThumbnails::State paintUncached(QPainter &painter, const QRectF &rect, const Garment &garment,
                                     bool compact, const State &state = {},
                                     PhotoThumbnails *thumbnails = nullptr,
                                     WhileLoading whileLoading = WhileLoading::EmptySquare);

} // namespace garmenttile
