/*
 * Builds the palette lens result. Each piece is counted under its nearest colour family and its id
 * is listed, then the result is titled after the family with the most pieces.
 */
#include "stylist/palettecount.h"

#include "model/colourfamily.h"

namespace palettecount {

LensResult result(const QList<GarmentPtr> &pieces)
{
    LensResult r;
    r.kind = ResultKind::Palette;
    if (pieces.isEmpty()) {
        r.title = QStringLiteral("No pieces yet");
        r.note = QStringLiteral("Add a few pieces. This lens then shows their colour families.");
        return r;
    }

    const QList<ColourFamily> &families = colourfamily::all();
    // One counter per family, in the order of colourfamily::all(). indexOf finds the position of
    // the family that nearest returned.
    QList<int> counts(families.size(), 0);
    for (const GarmentPtr &piece : pieces) {
        ++counts[families.indexOf(colourfamily::nearest(piece->primaryHex()))];
        r.pieces << piece->id();
    }
    // Walk the families in their fixed order so a tie always names the same one.
    qsizetype top = 0;
    // The strict comparison keeps the earlier family on a tie: with counts of 3 at positions 0 and
    // 2, position 0 is named.
    for (qsizetype i = 1; i < families.size(); ++i)
        if (counts.at(i) > counts.at(top))
            top = i;
    const QString label = colourfamily::label(families.at(top));
    r.title = QStringLiteral("Mostly ") + label.toLower();
    // %1 is the total number of pieces, for example 5, not the count of the top family.
    r.note =
        label + QStringLiteral(" is the largest colour family across your %1 pieces.").arg(pieces.size());
    return r;
}

} // namespace palettecount
