#include "chat/piecehandles.h"

#include "base/trimming.h"

#include <algorithm>
#include <iterator>

namespace {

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

PieceHandles::PieceHandles(const QList<GarmentPtr> &closet) : m_closet(closet)
{
    m_sorted.reserve(size_t(closet.size()));
    m_names.reserve(size_t(closet.size()));
    m_byName.reserve(closet.size());
    for (const GarmentPtr &piece : closet) {
        m_sorted.push_back(Entry{digits(piece->id()), piece});
        m_names.push_back(piece->row().name);
        // Newest first: the first piece of a name keeps it.
        const QString name = piece->name().toLower();
        if (!m_byName.contains(name))
            m_byName.insert(name, piece);
    }
    std::sort(m_sorted.begin(), m_sorted.end(),
              [](const Entry &a, const Entry &b) { return a.digits < b.digits; });
}

bool PieceHandles::madeFrom(const QList<GarmentPtr> &closet) const
{
    if (closet.size() != m_closet.size())
        return false;
    for (qsizetype i = 0; i < closet.size(); ++i)
        if (closet.at(i) != m_closet.at(i))
            return false;
    for (qsizetype i = 0; i < closet.size(); ++i) {
        const QString &name = closet.at(i)->row().name;
        const QString &before = m_names[size_t(i)];
        if (name.constData() != before.constData() && name != before)
            return false;
    }
    return true;
}

int PieceHandles::commonDigits(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a.at(i) == b.at(i))
        ++i;
    return int(i);
}

int PieceHandles::digitCount(const QString &own) const
{
    auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), own,
                               [](const Entry &e, const QString &d) { return e.digits < d; });
    int shared = 0;
    // The neighbours in sorted order share the longest prefixes; the piece
    // itself (an equal entry) is skipped.
    auto after = at;
    while (after != m_sorted.end() && after->digits == own)
        ++after;
    if (after != m_sorted.end())
        shared = std::max(shared, commonDigits(own, after->digits));
    if (at != m_sorted.begin())
        shared = std::max(shared, commonDigits(own, std::prev(at)->digits));
    return std::clamp(shared + 1, shortestDigits, int(own.size()));
}

QString PieceHandles::handle(const Garment &piece) const
{
    const QString own = digits(piece.id());
    return QLatin1Char('g') + own.left(digitCount(own));
}

GarmentPtr PieceHandles::find(const QString &ref) const
{
    const QString wanted = trimSpacesAndTabs(ref).toLower();
    if (wanted.size() > shortestDigits && wanted.size() <= 33 && wanted.startsWith(QLatin1Char('g')) &&
        isHexDigits(QStringView(wanted).mid(1))) {
        const QString prefix = wanted.mid(1);
        auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), prefix,
                                   [](const Entry &e, const QString &p) { return e.digits < p; });
        if (at != m_sorted.end() && at->digits.startsWith(prefix)) {
            auto next = std::next(at);
            if (next == m_sorted.end() || !next->digits.startsWith(prefix))
                return at->piece;
        }
    }
    return m_byName.value(wanted);
}
