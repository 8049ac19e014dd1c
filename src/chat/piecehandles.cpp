/*
 * Gives closet pieces short hex handles and resolves the model's references back to pieces. The
 * constructor turns each id into a 128-bit key and sorts the keys, each with its index into the
 * closet. A handle's length comes from comparing a key with its sorted neighbours, and find
 * locates a prefix by binary search over the same keys. Names are recorded at construction for
 * madeFrom and hashed lazily for look-ups by name.
 */
#include "chat/piecehandles.h"

#include "base/trimming.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace {

// Accepts only 0-9 and lower-case a-f, so find lower-cases the text before calling it.
bool isHexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

} // namespace

QString PieceHandles::digits(const QUuid &id)
{
    return id.toString(QUuid::Id128).toLower();
}

// data1 fills the top 32 bits of high, and data2 and data3 the next 16 each. The eight data4 bytes
// fill low with the first byte highest, the order digits prints them in.
PieceHandles::Key PieceHandles::keyOf(const QUuid &id)
{
    Key key;
    key.high = (quint64(id.data1) << 32) | (quint64(id.data2) << 16) | quint64(id.data3);
    for (uchar byte : id.data4)
        key.low = (key.low << 8) | byte;
    return key;
}

PieceHandles::PieceHandles(const QList<GarmentPtr> &closet) : m_closet(closet)
{
    m_sorted.reserve(size_t(closet.size()));
    m_names.reserve(size_t(closet.size()));
    for (qsizetype i = 0; i < closet.size(); ++i) {
        const Garment &piece = *closet.at(i);
        m_sorted.push_back(Entry{keyOf(piece.id()), i});
        m_names.push_back(piece.row().name);
    }
    // The sort is not stable, so two entries with the same id sit next to each other in no set
    // order; digitCount skips equal entries either way.
    std::sort(m_sorted.begin(), m_sorted.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
}

const QHash<QString, qsizetype> &PieceHandles::byName() const
{
    // Built on the first call and cached in the mutable member. Because the closet is newest
    // first, the first index a lower-cased name receives belongs to the newest piece with that
    // name.
    if (!m_byName) {
        QHash<QString, qsizetype> names;
        names.reserve(m_closet.size());
        // Newest first: the first piece of a name keeps it.
        for (qsizetype i = 0; i < m_closet.size(); ++i) {
            QString name = m_closet.at(i)->name().toLower();
            if (!names.contains(name))
                names.insert(std::move(name), i);
        }
        m_byName = std::move(names);
    }
    return *m_byName;
}

bool PieceHandles::madeFrom(const QList<GarmentPtr> &closet) const
{
    if (closet.size() != m_closet.size())
        return false;
    // Pieces are compared by pointer, not by content, so an edited piece kept under the same
    // pointer still matches unless its name changed.
    for (qsizetype i = 0; i < closet.size(); ++i)
        if (closet.at(i) != m_closet.at(i))
            return false;
    for (qsizetype i = 0; i < closet.size(); ++i) {
        const QString &name = closet.at(i)->row().name;
        const QString &before = m_names[size_t(i)];
        // Shared string data proves equality without a scan; only names with different data are
        // compared by content.
        if (name.constData() != before.constData() && name != before)
            return false;
    }
    return true;
}

int PieceHandles::commonDigits(const Key &a, const Key &b)
{
    // XOR leaves zero bits where the keys agree, and leading zeros divided by four give the whole
    // matching digits. For example, 0xabc1… and 0xabc9… have 12 leading zero bits, so they share 3
    // digits.
    if (a.high != b.high)
        return std::countl_zero(a.high ^ b.high) / 4;
    if (a.low != b.low)
        return 16 + std::countl_zero(a.low ^ b.low) / 4;
    return 32;
}

int PieceHandles::digitCount(const Key &key) const
{
    auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                               [](const Entry &e, const Key &k) { return e.key < k; });
    int shared = 0;
    // The neighbours in sorted order share the longest prefixes; the piece
    // itself (an equal entry) is skipped.
    auto after = at;
    // Skipping entries equal to key reaches the next larger key, while the entry before at is the
    // next smaller one.
    while (after != m_sorted.end() && after->key == key)
        ++after;
    if (after != m_sorted.end())
        shared = std::max(shared, commonDigits(key, after->key));
    if (at != m_sorted.begin())
        shared = std::max(shared, commonDigits(key, std::prev(at)->key));
    // One digit beyond the longest shared prefix sets the key apart from both neighbours. A
    // neighbour sharing 5 digits gives 6, and if no neighbour shares more than 2 digits the result
    // is still 4.
    return std::clamp(shared + 1, shortestDigits, 32);
}

QString PieceHandles::handle(const Garment &piece) const
{
    return QLatin1Char('g') + digits(piece.id()).left(digitCount(keyOf(piece.id())));
}

GarmentPtr PieceHandles::find(const QString &ref) const
{
    const QString wanted = trimSpacesAndTabs(ref).toLower();
    // Accepts "g" followed by 4 to 32 hex digits, i.e. 5 to 33 characters; anything else goes
    // straight to the name look-up.
    if (wanted.size() > shortestDigits && wanted.size() <= 33 && wanted.startsWith(QLatin1Char('g')) &&
        isHexDigits(QStringView(wanted).mid(1))) {
        // The lowest key with these leading digits, and the bits they fix.
        const QStringView prefix = QStringView(wanted).mid(1);
        Key lowest, fixed;
        // Pads the prefix with zeros to form the lowest key it could start, and builds a mask of
        // the given digits. For "gab12", high becomes 0xab12000000000000 and its mask
        // 0xffff000000000000.
        for (qsizetype i = 0; i < 32; ++i) {
            const bool given = i < prefix.size();
            const char c = given ? char(prefix.at(i).unicode()) : '0';
            const quint64 digit = c <= '9' ? quint64(c - '0') : quint64(c - 'a' + 10);
            quint64 &part = i < 16 ? lowest.high : lowest.low;
            quint64 &mask = i < 16 ? fixed.high : fixed.low;
            part = (part << 4) | digit;
            mask = (mask << 4) | (given ? 0xf : 0);
        }
        auto holdsPrefix = [&](const Entry &e) {
            return (e.key.high & fixed.high) == lowest.high && (e.key.low & fixed.low) == lowest.low;
        };
        auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), lowest,
                                   [](const Entry &e, const Key &k) { return e.key < k; });
        // The first key not below the padded prefix is the only candidate. It is accepted only if
        // the next entry lacks the prefix, so a prefix shared by two pieces falls through to the
        // name look-up.
        if (at != m_sorted.end() && holdsPrefix(*at)) {
            auto next = std::next(at);
            if (next == m_sorted.end() || !holdsPrefix(*next))
                return m_closet.at(at->index);
        }
    }
    // Uses the same trimmed, lower-cased text, so handle-shaped text that matched no piece can
    // still find a piece by name.
    const QHash<QString, qsizetype> &names = byName();
    const auto found = names.constFind(wanted);
    return found == names.cend() ? GarmentPtr() : m_closet.at(*found);
}
