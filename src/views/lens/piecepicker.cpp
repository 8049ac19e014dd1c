/*
 * Pure functions for the piece picker. They take the piece list, the query and the left-out id set
 * and return new values; sets are passed by value, changed and handed back. Search flows through
 * query and shown, and the bulk actions and their enabled checks then work on the shown list only.
 */
#include "views/lens/piecepicker.h"

#include "base/trimming.h"
#include "views/lens/lensscope.h"

namespace piecepicker {

QString query(const QString &search)
{
    // Example: "  Wool\t" becomes "wool".
    return trimSpacesAndTabs(search).toLower();
}

bool matches(const Garment &piece, const QString &query)
{
    // Builds a matcher on each call; shown() uses the matcher overload so it builds one for the
    // whole list.
    return matches(piece, QStringMatcher(query, Qt::CaseInsensitive));
}

bool matches(const Garment &piece, const QStringMatcher &query)
{
    // The stored fields by reference: a keystroke reads every piece.
    const Garment::Row &row = piece.row();
    const auto has = [&query](const QString &field) { return query.indexIn(field) >= 0; };
    if (has(row.name) || has(row.brand) || has(row.material))
        return true;
    // The category is matched by its display label.
    if (has(garmentcategory::label(piece.category())))
        return true;
    return std::any_of(row.tags.cbegin(), row.tags.cend(), has);
}

QList<GarmentPtr> shown(const QList<GarmentPtr> &pieces, const QString &query)
{
    // An empty query returns the input list unfiltered.
    if (query.isEmpty())
        return pieces;
    // Made once for the whole closet, not once per field.
    const QStringMatcher matcher(query, Qt::CaseInsensitive);
    QList<GarmentPtr> out;
    for (const GarmentPtr &piece : pieces) {
        if (matches(*piece, matcher))
            out.append(piece);
    }
    return out;
}

qsizetype includedCount(const QList<GarmentPtr> &pieces, const QSet<QUuid> &excluded)
{
    if (excluded.isEmpty())
        return pieces.size();
    // Example: 5 pieces with 2 of their ids in the set gives 3; ids of pieces not in the list
    // don't lower the count.
    return std::count_if(pieces.cbegin(), pieces.cend(),
                         [&excluded](const GarmentPtr &p) { return !excluded.contains(p->id()); });
}

QString countLine(qsizetype included, qsizetype total)
{
    return QStringLiteral("%1 of %2 in \u00b7 tap a piece to leave it out").arg(included).arg(total);
}

QString footerNote(const QString &search, qsizetype shownCount)
{
    if (search.isEmpty())
        return QString();
    return QStringLiteral("\u201cAll\u201d means the %1 shown").arg(shownCount);
}

QString noMatchMessage(const QString &search)
{
    return QStringLiteral("No piece matches \u201c") + search + QStringLiteral("\u201d.");
}

QString tileHelp(const QString &name, bool leftOut)
{
    return leftOut ? QStringLiteral("Put ") + name + QStringLiteral(" back in")
                   : QStringLiteral("Leave ") + name + QStringLiteral(" out");
}

QSet<QUuid> leaveAllOut(QSet<QUuid> excluded, const QList<GarmentPtr> &shownPieces)
{
    for (const GarmentPtr &p : shownPieces)
        excluded.insert(p->id());
    return excluded;
}

QSet<QUuid> putAllBack(QSet<QUuid> excluded, const QList<GarmentPtr> &shownPieces)
{
    for (const GarmentPtr &p : shownPieces)
        excluded.remove(p->id());
    return excluded;
}

QSet<QUuid> toggled(QSet<QUuid> excluded, const QUuid &id)
{
    // remove reports whether the id was present, so one call decides: a present id is removed and
    // an absent one inserted.
    if (!excluded.remove(id))
        excluded.insert(id);
    return excluded;
}

bool canLeaveAllOut(const QList<GarmentPtr> &shownPieces, const QSet<QUuid> &excluded)
{
    // Example: with 4 shown pieces all in the set, the included count is 0, so Leave all out is
    // off while Put all back is on.
    return includedCount(shownPieces, excluded) > 0;
}

bool canPutAllBack(const QList<GarmentPtr> &shownPieces, const QSet<QUuid> &excluded)
{
    return includedCount(shownPieces, excluded) < shownPieces.size();
}

} // namespace piecepicker
