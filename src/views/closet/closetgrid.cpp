#include "views/closet/closetgrid.h"

#include "model/colourfamily.h"
#include "model/colourname.h"
#include "views/shared/theme.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace closetsort {

const QList<ClosetSort> &all()
{
    static const QList<ClosetSort> list{ClosetSort::Recent, ClosetSort::Name, ClosetSort::Colour};
    return list;
}

QString rawValue(ClosetSort s)
{
    switch (s) {
    case ClosetSort::Recent:
        return QStringLiteral("recent");
    case ClosetSort::Name:
        return QStringLiteral("name");
    case ClosetSort::Colour:
        return QStringLiteral("colour");
    }
    return {};
}

std::optional<ClosetSort> fromRaw(const QString &raw)
{
    for (ClosetSort s : all()) {
        if (rawValue(s) == raw)
            return s;
    }
    return std::nullopt;
}

QString label(ClosetSort s)
{
    switch (s) {
    case ClosetSort::Recent:
        return QStringLiteral("Recent");
    case ClosetSort::Name:
        return QStringLiteral("Name");
    case ClosetSort::Colour:
        return QStringLiteral("Colour");
    }
    return {};
}

} // namespace closetsort

namespace density {

const QList<Density> &all()
{
    static const QList<Density> list{Density::Comfortable, Density::Compact};
    return list;
}

QString rawValue(Density d)
{
    return d == Density::Compact ? QStringLiteral("compact") : QStringLiteral("comfortable");
}

std::optional<Density> fromRaw(const QString &raw)
{
    for (Density d : all()) {
        if (rawValue(d) == raw)
            return d;
    }
    return std::nullopt;
}

QString label(Density d)
{
    return d == Density::Compact ? QStringLiteral("Dense") : QStringLiteral("Roomy");
}

QString symbol(Density d)
{
    return d == Density::Compact ? QStringLiteral("square.grid.3x3") : QStringLiteral("square.grid.2x2");
}

int columnMinimum(Density d)
{
    return d == Density::Compact ? 210 : 260;
}

int spacing(Density d)
{
    return d == Density::Compact ? Theme::Space::m : Theme::Space::lPlus;
}

} // namespace density

namespace closetgrid {

namespace {

// Blanks in the Unicode sense (space separators) and tabs; line breaks stay.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Whether the lower-cased text contains the query. Typing runs this over
// every piece, so when both are plain ASCII the text is lower-cased as it is
// compared instead of copied.
bool lowerContains(const QString &text, const QString &query, bool asciiQuery)
{
    if (!asciiQuery || !isAscii(text))
        return text.toLower().contains(query);
    const qsizetype n = text.size();
    const qsizetype m = query.size();
    const QChar *t = text.constData();
    const QChar *q = query.constData();
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype j = 0;
        while (j < m && lower(t[i + j].unicode()) == q[j].unicode())
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

QString familyRaw(const Garment &g)
{
    return colourfamily::rawValue(colourfamily::nearest(g.primaryHex()));
}

} // namespace

QString searchQuery(const QString &search)
{
    qsizetype start = 0;
    qsizetype end = search.size();
    while (start < end && isBlank(search.at(start)))
        ++start;
    while (end > start && isBlank(search.at(end - 1)))
        --end;
    return search.mid(start, end - start).toLower();
}

namespace {

// One query matched against many pieces. Most closets repeat a few main
// colours, so each colour's verdict is worked out once per query.
class QueryMatcher
{
public:
    explicit QueryMatcher(const QString &query) : m_query(query), m_ascii(isAscii(query)) {}

    bool matches(const Garment &garment)
    {
        // Read through the stored row: no copies of the texts, which typing
        // would make for every piece on every keystroke.
        const Garment::Row &row = garment.row();
        if (lowerContains(row.name, m_query, m_ascii))
            return true;
        if (lowerContains(row.brand, m_query, m_ascii))
            return true;
        if (lowerContains(row.material, m_query, m_ascii))
            return true;
        for (const QString &tag : row.tags) {
            if (tag.contains(m_query))
                return true;
        }
        if (row.colors.isEmpty())
            return colourVerdict(garment.primaryHex());
        return colourVerdict(row.colors.first());
    }

private:
    bool colourVerdict(const QString &hex)
    {
        const auto known = m_colours.constFind(hex);
        if (known != m_colours.cend())
            return *known;
        const bool verdict = lowerContains(colourName(hex), m_query, m_ascii);
        m_colours.insert(hex, verdict);
        return verdict;
    }

    QString m_query;
    bool m_ascii;
    QHash<QString, bool> m_colours;
};

// The name order of a list of pieces, kept from one sort to the next. A
// comparison by the collator costs as much as making a collation key, and a
// sort makes many comparisons per piece: so each piece's key is made once
// (again only when its name changes), and the order of a whole list is kept
// while the list and its pieces' names stay the same, as when the closet
// page sorts the same closet again for another query.
class NameOrder
{
public:
    // Indexes into `garments` in name order; equal names keep their order.
    const std::vector<qsizetype> &of(const QList<GarmentPtr> &garments)
    {
        const QLocale locale;
        if (!m_collator || locale != m_collator->locale()) {
            m_collator.emplace(locale);
            m_collator->setCaseSensitivity(Qt::CaseInsensitive);
            m_keys.clear();
            m_list.clear();
            m_names.clear();
            m_sorted.clear();
        }
        if (!sameList(garments))
            sortList(garments);
        return m_order;
    }

    // The whole list of the last of() in name order, made once: copies of
    // every piece's pointer would write to each piece's shared count.
    const QList<GarmentPtr> &sorted()
    {
        if (m_sorted.isEmpty() && !m_order.empty()) {
            m_sorted.reserve(qsizetype(m_order.size()));
            for (qsizetype i : m_order)
                m_sorted.append(m_list.at(i));
        }
        return m_sorted;
    }

private:
    // In the C locale the collator compares the texts themselves (case
    // folded here), and its sort keys would not fold case: the key is then
    // the folded name.
    struct Keyed
    {
        QString name;
        std::optional<QCollatorSortKey> key;
        QString folded;

        int compare(const Keyed &other) const
        {
            return key ? key->compare(*other.key) : folded.compare(other.folded);
        }
    };

    Keyed keyed(const QString &name) const
    {
        if (m_collator->locale().language() == QLocale::C)
            return Keyed{name, std::nullopt, name.toCaseFolded()};
        return Keyed{name, m_collator->sortKey(name), QString()};
    }

    bool sameList(const QList<GarmentPtr> &garments) const
    {
        // The list is held, so the same data is the same list.
        if (garments.isEmpty() || m_list.constData() != garments.constData() ||
            m_list.size() != garments.size())
            return false;
        for (qsizetype i = 0; i < garments.size(); ++i) {
            const QString &name = garments.at(i)->row().name;
            const QString &before = m_names[std::size_t(i)];
            if (name.constData() != before.constData() && name != before)
                return false;
        }
        return true;
    }

    void sortList(const QList<GarmentPtr> &garments)
    {
        // Pieces long gone keep no keys beyond a bound.
        if (m_keys.size() > 2 * std::size_t(garments.size()) + 256)
            m_keys.clear();
        std::vector<std::pair<const Keyed *, qsizetype>> sorted;
        sorted.reserve(std::size_t(garments.size()));
        m_names.clear();
        m_names.reserve(std::size_t(garments.size()));
        for (qsizetype i = 0; i < garments.size(); ++i) {
            const Garment *piece = garments.at(i).get();
            const QString &name = piece->row().name;
            auto it = m_keys.find(piece);
            if (it == m_keys.end() || it->second.name != name)
                it = m_keys.insert_or_assign(piece, keyed(name)).first;
            sorted.emplace_back(&it->second, i);
            m_names.push_back(name);
        }
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto &a, const auto &b) { return a.first->compare(*b.first) < 0; });
        m_sorted.clear();
        m_order.clear();
        m_order.reserve(sorted.size());
        for (const auto &k : sorted)
            m_order.push_back(k.second);
        m_list = garments;
    }

    std::optional<QCollator> m_collator;
    std::unordered_map<const Garment *, Keyed> m_keys;
    QList<GarmentPtr> m_list;
    std::vector<QString> m_names; // m_list's names when it was sorted
    std::vector<qsizetype> m_order;
    QList<GarmentPtr> m_sorted;
};

} // namespace

bool matches(const Garment &garment, const QString &query)
{
    return QueryMatcher(query).matches(garment);
}

QList<GarmentPtr> shown(const QList<GarmentPtr> &garments, std::optional<GarmentCategory> filter,
                        ClosetSort sort, const QString &search)
{
    // The pieces are picked and sorted by address and copied once at the
    // end: each copy of a piece's pointer writes to its shared count, and on
    // a closet of thousands those writes cost more than the picking.
    const QString query = searchQuery(search);
    QueryMatcher matcher(query);
    const QString failed = garmentstatus::rawValue(GarmentStatus::Error);
    std::vector<const GarmentPtr *> picked;
    picked.reserve(std::size_t(garments.size()));
    for (const GarmentPtr &g : garments) {
        if (g->row().statusRaw == failed)
            continue;
        if (filter && g->category() != *filter)
            continue;
        if (!query.isEmpty() && !matcher.matches(*g))
            continue;
        picked.push_back(&g);
    }

    switch (sort) {
    case ClosetSort::Recent: {
        // Keys once per piece: comparing dates afresh in every comparison
        // costs more than the sort itself.
        std::vector<std::pair<qint64, const GarmentPtr *>> keyed;
        keyed.reserve(picked.size());
        for (const GarmentPtr *g : picked)
            keyed.emplace_back((*g)->addedOrder(), g);
        const auto newer = [](const auto &a, const auto &b) { return a.first > b.first; };
        // The closet comes newest first already; then every piece stays put.
        if (std::is_sorted(keyed.begin(), keyed.end(), newer))
            break;
        std::stable_sort(keyed.begin(), keyed.end(), newer);
        for (std::size_t i = 0; i < keyed.size(); ++i)
            picked[i] = keyed[i].second;
        break;
    }
    case ClosetSort::Name: {
        // The picked pieces in the order of the whole list by name.
        thread_local NameOrder names;
        const std::vector<qsizetype> &order = names.of(garments);
        if (picked.size() == std::size_t(garments.size()))
            return names.sorted();
        std::vector<bool> kept(std::size_t(garments.size()));
        for (const GarmentPtr *g : picked)
            kept[std::size_t(g - garments.constData())] = true;
        picked.clear();
        for (qsizetype i : order)
            if (kept[std::size_t(i)])
                picked.push_back(&garments[i]);
        break;
    }
    case ClosetSort::Colour: {
        // Keys once per piece, not once per comparison.
        struct Keyed
        {
            QString family, hex;
            const GarmentPtr *piece;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(picked.size());
        for (const GarmentPtr *g : picked)
            keyed.push_back({familyRaw(**g), (*g)->primaryHex(), g});
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            if (a.family != b.family)
                return a.family < b.family;
            return a.hex < b.hex;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            picked[i] = keyed[i].piece;
        break;
    }
    }

    // Every piece in its place: the list is shared, not copied.
    bool same = picked.size() == std::size_t(garments.size());
    for (std::size_t i = 0; same && i < picked.size(); ++i)
        same = picked[i] == &garments[qsizetype(i)];
    if (same)
        return garments;
    QList<GarmentPtr> out;
    out.reserve(qsizetype(picked.size()));
    for (const GarmentPtr *g : picked)
        out.append(*g);
    return out;
}

} // namespace closetgrid
