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

namespace {

// The families in the alphabetical order of their raw texts: the order of
// the strip.
const QList<ColourFamily> &familyOrder()
{
    static const QList<ColourFamily> order = [] {
        QList<ColourFamily> families = colourfamily::all();
        std::stable_sort(families.begin(), families.end(), [](ColourFamily a, ColourFamily b) {
            return colourfamily::rawValue(a) < colourfamily::rawValue(b);
        });
        return families;
    }();
    return order;
}

const QString &mainHex(const Garment &piece, QString &noColour)
{
    const QStringList &colours = piece.row().colors;
    return colours.isEmpty() ? (noColour = piece.primaryHex()) : colours.first();
}

} // namespace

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
    ClosetPalette out;
    out.m_families.reserve(std::size_t(garments.size()));
    for (const GarmentPtr &g : garments) {
        const QString &hex = mainHex(*g, noColour);
        auto it = index.constFind(hex);
        if (it == index.cend()) {
            known.append({hex, colourfamily::nearest(hex)});
            it = index.insert(hex, known.size() - 1);
        }
        const ColourFamily family = known.at(*it).family;
        buckets[std::size_t(family)].append(*it);
        out.m_families.push_back(quint8(family));
    }
    out.colours.reserve(garments.size());
    for (ColourFamily f : familyOrder()) {
        for (qsizetype k : buckets[std::size_t(f)])
            out.colours.append(known.at(k).hex);
        out.m_counts[std::size_t(f)] = buckets[std::size_t(f)].size();
    }
    out.nameMostFrequent();
    return out;
}

qsizetype ClosetPalette::placeOf(quint8 family, qsizetype index) const
{
    // After the families before it in the strip.
    qsizetype place = 0;
    for (ColourFamily f : familyOrder()) {
        if (quint8(f) == family)
            break;
        place += m_counts[std::size_t(f)];
    }
    // Closet order within the family: after the family's pieces before it.
    return place + std::count(m_families.cbegin(), m_families.cbegin() + index, family);
}

qsizetype ClosetPalette::take(qsizetype index)
{
    const quint8 family = m_families[std::size_t(index)];
    const qsizetype place = placeOf(family, index);
    colours.remove(place);
    m_families.erase(m_families.cbegin() + index);
    --m_counts[family];
    nameMostFrequent();
    return place;
}

qsizetype ClosetPalette::put(qsizetype index, const Garment &piece)
{
    QString noColour;
    const QString &hex = mainHex(piece, noColour);
    const auto family = quint8(colourfamily::nearest(hex));
    const qsizetype place = placeOf(family, index);
    colours.insert(place, hex);
    m_families.insert(m_families.cbegin() + index, family);
    ++m_counts[family];
    nameMostFrequent();
    return place;
}

std::pair<qsizetype, qsizetype> ClosetPalette::change(qsizetype index, const Garment &piece)
{
    QString noColour;
    const QString &hex = mainHex(piece, noColour);
    const auto family = quint8(colourfamily::nearest(hex));
    if (family != m_families[std::size_t(index)]) {
        const qsizetype from = take(index);
        return {from, put(index, piece)};
    }
    const qsizetype place = placeOf(family, index);
    if (colours.at(place) != hex)
        colours[place] = hex;
    return {place, place};
}

void ClosetPalette::nameMostFrequent()
{
    ColourFamily best = ColourFamily::Sage;
    qsizetype bestCount = 0;
    for (ColourFamily f : colourfamily::all()) {
        if (m_counts[std::size_t(f)] > bestCount) {
            best = f;
            bestCount = m_counts[std::size_t(f)];
        }
    }
    word = QStringLiteral("mostly ") + colourfamily::rawValue(best);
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
