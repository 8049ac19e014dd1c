#include "model/closetlists.h"

#include "model/colourfamily.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

bool isDraftStatus(const QString &statusRaw)
{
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
    std::stable_sort(lists.inboxDrafts.begin(), lists.inboxDrafts.end(),
                     [](const GarmentPtr &a, const GarmentPtr &b) { return a->addedAt() < b->addedAt(); });
    return lists;
}

QList<GarmentPtr> ClosetLists::newestFirst(QList<GarmentPtr> garments)
{
    // Each date read once, not twice per comparison; an invalid date sorts
    // as the oldest, as QDateTime orders it. The pieces move into place:
    // copies would write to every piece's shared count.
    std::vector<std::pair<qint64, qsizetype>> keyed;
    keyed.reserve(std::size_t(garments.size()));
    for (qsizetype i = 0; i < garments.size(); ++i)
        keyed.emplace_back(std::as_const(garments).at(i)->addedOrder(), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<GarmentPtr> out;
    out.reserve(garments.size());
    if (garments.isDetached()) {
        for (const auto &k : keyed)
            out.append(std::move(garments[k.second]));
    } else {
        for (const auto &k : keyed)
            out.append(std::as_const(garments).at(k.second));
    }
    return out;
}

ClosetPalette ClosetPalette::of(const QList<GarmentPtr> &garments)
{
    // One pass, one family per piece: a closet of thousands is summed up on
    // the window's first frame. The colours are grouped by the family's raw
    // text, in closet order within a family (a stable sort by that text,
    // done as a bucket per family).
    //
    // Each piece's colour is read in place and each distinct colour is worked
    // out once: the strip holds one shared copy per colour, so the pass does
    // not touch the reference count of every piece's own text.
    struct Known
    {
        QString hex;
        ColourFamily family;
    };
    QHash<QString, qsizetype> index;
    QList<Known> known;
    std::array<QList<qsizetype>, 6> buckets;
    QString noColour;
    for (const GarmentPtr &g : garments) {
        const QStringList &colours = g->row().colors;
        const QString &hex = colours.isEmpty() ? (noColour = g->primaryHex()) : colours.first();
        auto it = index.constFind(hex);
        if (it == index.cend()) {
            known.append({hex, colourfamily::nearest(hex)});
            it = index.insert(hex, known.size() - 1);
        }
        buckets[std::size_t(known.at(*it).family)].append(*it);
    }
    QList<ColourFamily> order = colourfamily::all();
    std::stable_sort(order.begin(), order.end(), [](ColourFamily a, ColourFamily b) {
        return colourfamily::rawValue(a) < colourfamily::rawValue(b);
    });
    ClosetPalette out;
    out.colours.reserve(garments.size());
    for (ColourFamily f : order)
        for (qsizetype k : buckets[std::size_t(f)])
            out.colours.append(known.at(k).hex);

    ColourFamily best = ColourFamily::Sage;
    qsizetype bestCount = 0;
    for (ColourFamily f : colourfamily::all()) {
        if (buckets[std::size_t(f)].size() > bestCount) {
            best = f;
            bestCount = buckets[std::size_t(f)].size();
        }
    }
    out.word = QStringLiteral("mostly ") + colourfamily::rawValue(best);
    return out;
}

ClosetLists ClosetLists::of(const QList<GarmentPtr> &storeOrder)
{
    QList<GarmentPtr> all = newestFirst(storeOrder);
    ClosetLists lists = split(all);
    lists.allPieces = std::move(all);
    lists.palette = ClosetPalette::of(lists.closetPieces);
    return lists;
}

QStringList knownBrands(const QList<GarmentPtr> &closetPieces)
{
    // Keyed by the code points of the canonical form, which is also the order.
    std::map<QList<uint>, QString> brands;
    for (const GarmentPtr &piece : closetPieces) {
        const QString brand = piece->brand();
        if (brand.isEmpty())
            continue;
        const QList<uint> key = brand.normalized(QString::NormalizationForm_C).toUcs4();
        brands.try_emplace(key, brand);
    }
    QStringList out;
    out.reserve(qsizetype(brands.size()));
    for (const auto &entry : brands)
        out.append(entry.second);
    return out;
}
