/*
 * Groups pieces by the colour family nearest their primary colour and keeps the families that have
 * any pieces, largest first. Also rounds shares to whole percentages, splits a width into
 * proportional segments, gives each family a swatch colour, and picks which closet pieces a result
 * counts.
 */
#include "views/results/palettebreakdown.h"

#include <QSet>
#include <algorithm>

PaletteBreakdown PaletteBreakdown::of(const QList<GarmentPtr> &pieces)
{
    const QList<ColourFamily> &order = colourfamily::all();
    QList<Family> byFamily;
    byFamily.reserve(order.size());
    for (ColourFamily f : order)
        byFamily.append(Family{f, 0, {}});
    for (const GarmentPtr &piece : pieces) {
        // Each piece goes to the family nearest its primary colour.
        Family &family = byFamily[order.indexOf(colourfamily::nearest(piece->primaryHex()))];
        ++family.count;
        family.pieces.append(piece);
    }

    PaletteBreakdown out;
    out.total = int(pieces.size());
    for (Family &family : byFamily) {
        if (family.count > 0)
            out.families.append(std::move(family));
    }
    // The sort is stable, so families with equal counts keep the order of colourfamily::all().
    std::stable_sort(out.families.begin(), out.families.end(),
                     [](const Family &a, const Family &b) { return a.count > b.count; });
    return out;
}

int PaletteBreakdown::percentage(int count, int total)
{
    // In whole numbers, so a share of exactly one half is never read as a
    // hair below it: floor(100 c / t + 1/2) = floor((200 c + t) / 2t).
    const qint64 t = total > 0 ? total : 1;
    const qint64 c = count;
    // Negative counts are mirrored, so -1 of 8 gives -13, rounding away from zero.
    if (c < 0)
        return -int((200 * -c + t) / (2 * t));
    return int((200 * c + t) / (2 * t));
}

QList<qreal> PaletteBreakdown::segmentWidths(const QList<int> &counts, int total, qreal width, qreal gap,
                                             qreal minimum)
{
    QList<qreal> out;
    out.reserve(counts.size());
    const qreal gaps = counts.isEmpty() ? 0 : gap * qreal(counts.size() - 1);
    // The gaps between segments are taken off first. Counts 1, 1, 2 of 4 in a width of 100 with
    // gaps of 4 leave 92, giving widths of 23, 23 and 46.
    const qreal room = qMax<qreal>(0, width - gaps);
    const qreal divisor = total > 0 ? total : 1;
    for (int count : counts)
        out.append(qMax(minimum, qreal(count) * room / divisor));
    return out;
}

QString PaletteBreakdown::swatchHex(ColourFamily family)
{
    switch (family) {
    case ColourFamily::Sage:
        return QStringLiteral("#6f8a4e");
    case ColourFamily::Denim:
        return QStringLiteral("#6a8bab");
    case ColourFamily::Peach:
        return QStringLiteral("#e8a88b");
    case ColourFamily::Honey:
        return QStringLiteral("#efc46f");
    case ColourFamily::Cream:
        return QStringLiteral("#e8dbbf");
    case ColourFamily::Ink:
        return QStringLiteral("#4a4238");
    }
    // Reached only for a value outside the listed families.
    return QStringLiteral("#6f8a4e");
}

QList<GarmentPtr> PaletteBreakdown::countedPieces(const LensResult &result, const QList<GarmentPtr> &closet)
{
    // A result that names no pieces counts the whole closet.
    if (result.pieces.isEmpty())
        return closet;
    const QSet<QUuid> counted(result.pieces.cbegin(), result.pieces.cend());
    QList<GarmentPtr> out;
    out.reserve(qMin(closet.size(), qsizetype(counted.size())));
    for (const GarmentPtr &piece : closet) {
        // Pieces keep the closet's order. Ids the closet doesn't hold are passed over.
        if (counted.contains(piece->id()))
            out.append(piece);
    }
    return out;
}
