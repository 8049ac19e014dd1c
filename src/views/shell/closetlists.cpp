/*
 * Splits newest-first pieces into closet pieces and inbox drafts by their status text. It also
 * gathers the distinct brands of a list of pieces for the add form.
 */
#include "views/shell/closetlists.h"

#include "views/closet/closetgrid.h"

#include <algorithm>
#include <map>

bool isDraftStatus(const QString &statusRaw)
{
    // Only exact, case-sensitive matches count, so "Review" stays in the closet.
    return statusRaw == QLatin1String("processing") || statusRaw == QLatin1String("review") ||
           statusRaw == QLatin1String("error");
}

ClosetLists ClosetLists::split(const QList<GarmentPtr> &newestFirst)
{
    ClosetLists lists;
    for (const GarmentPtr &piece : newestFirst) {
        if (isDraftStatus(piece->statusRaw()))
            lists.inboxDrafts.append(piece);
        else
            lists.closetPieces.append(piece);
    }
    // stable_sort turns the newest-first drafts into oldest-first order, while drafts with equal
    // addedAt keep their input order.
    std::stable_sort(lists.inboxDrafts.begin(), lists.inboxDrafts.end(),
                     [](const GarmentPtr &a, const GarmentPtr &b) { return a->addedAt() < b->addedAt(); });
    return lists;
}

QList<GarmentPtr> ClosetLists::newestFirst(QList<GarmentPtr> pieces)
{
    return closetgrid::newestFirst(std::move(pieces));
}

QStringList knownBrands(const QList<GarmentPtr> &closetPieces)
{
    // Keyed by the code points of the canonical form, which is also the order.
    std::map<QList<uint>, QString> brands;
    for (const GarmentPtr &piece : closetPieces) {
        const QString brand = piece->brand();
        if (brand.isEmpty())
            continue;
        // The key is the NFC form as code points, so a precomposed é and e followed by a combining
        // accent give one key. try_emplace keeps whichever spelling came first.
        const QList<uint> key = brand.normalized(QString::NormalizationForm_C).toUcs4();
        brands.try_emplace(key, brand);
    }
    QStringList out;
    out.reserve(qsizetype(brands.size()));
    for (const auto &entry : brands)
        out.append(entry.second);
    return out;
}
