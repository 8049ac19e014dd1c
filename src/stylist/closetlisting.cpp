/*
 * Builds the numbered text listing of garments for a lens prompt and maps the numbers the model
 * answers with back to garment ids. make puts the count header before what lines gives. lines
 * calls line for each of the first maxPieces pieces and records each number's piece in
 * pieceNumbers. mapPieces later reads that same table, so a result can only name pieces that were
 * listed.
 */
#include "stylist/closetlisting.h"

#include "model/colourfamily.h"
#include "model/colourname.h"
#include "model/stylisterror.h"

#include <QSet>

namespace closetlisting {

ClosetListing make(const QList<GarmentPtr> &pieces)
{
    if (pieces.size() < 2)
        throw StylistError(QStringLiteral("Add at least two pieces before running a lens."));
    // mid keeps the first maxPieces, so 120 pieces give the header "Closet (90 pieces):".
    const QList<GarmentPtr> listed = pieces.mid(0, maxPieces);
    ClosetListing listing = lines(listed);
    listing.text = QStringLiteral("Closet (%1 pieces):\n").arg(listed.size()) + listing.text;
    return listing;
}

ClosetListing lines(const QList<GarmentPtr> &pieces)
{
    ClosetListing listing;
    QStringList out;
    const qsizetype count = std::min<qsizetype>(pieces.size(), maxPieces);
    out.reserve(count);
    listing.pieceNumbers.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Numbers start at 1, matching the "#n" the line shows and the keys of pieceNumbers.
        const int n = int(i) + 1;
        out << line(n, *pieces.at(i));
        listing.pieceNumbers.insert(n, pieces.at(i));
    }
    listing.text = out.join(u'\n');
    return listing;
}

QString line(int n, const Garment &piece)
{
    static const QString sep = QStringLiteral(" \u00b7 ");
    QStringList names;
    for (const QString &hex : piece.colors())
        names << colourName(hex).toLower();

    QStringList parts;
    parts << QStringLiteral("#%1 ").arg(n) + piece.name();
    parts << garmentcategory::rawValue(piece.category());
    parts << piece.material().toLower();
    // The colour field gives each colour's name, then the family nearest the primary colour.
    parts << QStringLiteral("colour: ") + names.join(u'/') + QStringLiteral(" (") +
                 colourfamily::rawValue(colourfamily::nearest(piece.primaryHex())) +
                 QStringLiteral(" family)");
    // Brand, seasons and tags appear only when non-empty, so a line has four to seven fields.
    if (!piece.brand().isEmpty())
        parts << piece.brand();
    if (!piece.seasons().isEmpty())
        parts << (QStringLiteral("seasons: ") + piece.seasons().join(u',')).toLower();
    if (!piece.tags().isEmpty())
        parts << QStringLiteral("tags: ") + piece.tags().join(u',');
    return parts.join(sep);
}

QList<QUuid> mapPieces(const QList<qint64> &numbers, const QHash<qint64, GarmentPtr> &pieceNumbers)
{
    QList<QUuid> ids;
    // seen keeps only the first occurrence of each id, so a piece named twice appears once, at its
    // first place.
    QSet<QUuid> seen;
    for (qint64 n : numbers) {
        const auto it = pieceNumbers.constFind(n);
        // Numbers that name no listed piece (0, negative or past the count) are skipped rather
        // than failing.
        if (it == pieceNumbers.constEnd())
            continue;
        const QUuid id = it.value()->id();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    }
    return ids;
}

} // namespace closetlisting
