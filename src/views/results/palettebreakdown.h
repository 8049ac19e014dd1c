#pragma once

#include "model/colourfamily.h"
#include "model/garment.h"
#include "model/lensresult.h"

#include <QList>
#include <QString>

// How a list of pieces divides into the colour families, by each piece's
// main colour: the numbers, the shares and the pieces of every family.
struct PaletteBreakdown
{
    struct Family
    {
        ColourFamily family;
        int count = 0;
        // The family's pieces in the order they were given.
        QList<GarmentPtr> pieces;
    };

    // Families with at least one piece, most pieces first; families with
    // equal numbers keep the fixed order sage, denim, peach, honey, cream,
    // ink.
    QList<Family> families;
    int total = 0;

    static PaletteBreakdown of(const QList<GarmentPtr> &pieces);

    // A family's share in whole percent, halves rounded away from zero (1 of
    // 8 gives 13); no pieces count as one. Shares need not add up to 100.
    static int percentage(int count, int total);

    // The widths of the proportion bar's segments, one per count in order,
    // in a bar `width` wide with `gap` between segments: each the count's
    // share of the width left after the gaps, never less than `minimum`.
    static QList<qreal> segmentWidths(const QList<int> &counts, int total, qreal width, qreal gap = 2,
                                      qreal minimum = 2);

    // The swatch a family is drawn with.
    static QString swatchHex(ColourFamily family);

    // The pieces a palette result speaks of: the closet pieces it counted
    // (its ids, found in the closet, in closet order), or the whole closet
    // for a result that carries no ids.
    static QList<GarmentPtr> countedPieces(const LensResult &result, const QList<GarmentPtr> &closet);
};
