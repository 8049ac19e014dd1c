/*
 * Works out which closet pieces a lens run reads and what the lens page says about that choice.
 * setPieces keeps only pieces in the closet, counts their tags and notes the categories present,
 * once per call. Every change of tags, categories or exclusions then ends in narrow(), which
 * rebuilds the scoped list (tags and categories) and the run list (scoped minus excluded) in one
 * pass. The summaries, chip lists and run gates read only those lists. lastRun picks the newest
 * stored run for a lens id.
 */
#include "views/lens/lensscope.h"

#include "base/countphrase.h"
#include "base/trimming.h"

#include <QHash>
#include <algorithm>

namespace {

// Each category's enum value picks one bit, so a set of categories is an unsigned mask built with
// | and tested with &.
unsigned bit(GarmentCategory c)
{
    return 1u << static_cast<unsigned>(c);
}

QString pieces(qsizetype count)
{
    return countPhrase(count, QStringLiteral("piece"), QStringLiteral("pieces"));
}

} // namespace

void LensScope::setPieces(const QList<GarmentPtr> &garments)
{
    m_ready.clear();
    m_ready.reserve(garments.size());
    QHash<QString, int> counts;
    unsigned present = 0;
    for (const GarmentPtr &piece : garments) {
        // Pieces outside the closet are dropped before counting, so their tags and categories
        // never become chips.
        if (!piece->isInCloset())
            continue;
        m_ready.append(piece);
        present |= bit(piece->category());
        const QStringList tags = piece->tags();
        for (qsizetype i = 0; i < tags.size(); ++i) {
            // A tag listed twice on one piece counts once.
            if (tags.indexOf(tags.at(i)) == i)
                ++counts[tags.at(i)];
        }
    }
    m_tagsByFrequency = counts.keys();
    // Higher count first, equal counts by QString's code-unit order: counts {work 3, Office 2,
    // casual 2} sort as work, Office, casual.
    std::sort(m_tagsByFrequency.begin(), m_tagsByFrequency.end(),
              [&counts](const QString &a, const QString &b) {
                  const int ca = counts.value(a);
                  const int cb = counts.value(b);
                  return ca != cb ? ca > cb : a < b;
              });
    m_categories.clear();
    // Built from the fixed order of garmentcategory::all(), not from the order pieces appear.
    for (GarmentCategory c : garmentcategory::all()) {
        if (present & bit(c))
            m_categories.append(c);
    }
    // The choice survives new pieces: an excluded id no longer present narrows nothing, but a
    // chosen tag no piece carries leaves the scope empty.
    narrow();
}

QList<GarmentCategory> LensScope::scopeCategories() const
{
    QList<GarmentCategory> out;
    for (GarmentCategory c : garmentcategory::all()) {
        if (m_categoryMask & bit(c))
            out.append(c);
    }
    return out;
}

void LensScope::toggleTag(const QString &tag)
{
    // QSet::remove returns whether the tag was there, so one call both tests and clears it.
    if (!m_tags.remove(tag))
        m_tags.insert(tag);
    narrow();
}

void LensScope::toggleCategory(GarmentCategory category)
{
    m_categoryMask ^= bit(category);
    narrow();
}

void LensScope::setExcluded(QSet<QUuid> excluded)
{
    m_excluded = std::move(excluded);
    narrow();
}

void LensScope::reset()
{
    m_tags.clear();
    // A zero mask means no category filter, not no categories.
    m_categoryMask = 0;
    m_excluded.clear();
    narrow();
}

void LensScope::narrow()
{
    m_scoped.clear();
    m_run.clear();
    for (const GarmentPtr &piece : std::as_const(m_ready)) {
        // With a mask set, the piece's own bit must be in it, so chosen categories combine as "any
        // of".
        if (m_categoryMask && !(m_categoryMask & bit(piece->category())))
            continue;
        if (!m_tags.isEmpty()) {
            const QStringList tags = piece->tags();
            const bool all = std::all_of(m_tags.cbegin(), m_tags.cend(),
                                         [&tags](const QString &t) { return tags.contains(t); });
            if (!all)
                continue;
        }
        m_scoped.append(piece);
        // Excluded pieces stay in m_scoped, so leftOutCount counts only excluded pieces inside the
        // scope: 10 scoped with 2 of them excluded and 1 excluded outside gives run 8, left out 2.
        if (m_excluded.isEmpty() || !m_excluded.contains(piece->id()))
            m_run.append(piece);
    }
}

bool LensScope::isNarrowed() const
{
    return !m_tags.isEmpty() || m_categoryMask != 0 || leftOutCount() > 0;
}

QStringList LensScope::visibleTags() const
{
    // With 12 tags and one chosen at rank 10, the collapsed list shows 9 tags and hiddenTagCount
    // gives 3.
    if (m_showAllTags || m_tagsByFrequency.size() <= collapsedTagCount)
        return m_tagsByFrequency;
    QStringList out = m_tagsByFrequency.mid(0, collapsedTagCount);
    for (qsizetype i = collapsedTagCount; i < m_tagsByFrequency.size(); ++i) {
        if (m_tags.contains(m_tagsByFrequency.at(i)))
            out.append(m_tagsByFrequency.at(i));
    }
    return out;
}

qsizetype LensScope::hiddenTagCount() const
{
    return m_tagsByFrequency.size() - visibleTags().size();
}

std::optional<QString> LensScope::moreChipLabel() const
{
    // "Fewer" shows whenever all tags are shown, even when there are eight or fewer.
    if (m_showAllTags)
        return QStringLiteral("Fewer");
    const qsizetype hidden = hiddenTagCount();
    if (hidden > 0)
        return QStringLiteral("+%1 more").arg(hidden);
    return std::nullopt;
}

QString LensScope::summaryLine() const
{
    const qsizetype ready = m_ready.size();
    if (isNarrowed())
        return QStringLiteral("%1 of %2").arg(m_run.size()).arg(pieces(ready));
    return QStringLiteral("All %1").arg(pieces(ready));
}

std::optional<QString> LensScope::scopeSummary() const
{
    if (!isNarrowed())
        return std::nullopt;
    QStringList parts;
    parts.append(QStringLiteral("%1 of %2 pieces").arg(m_run.size()).arg(m_ready.size()));
    if (!m_tags.isEmpty()) {
        QStringList tags(m_tags.cbegin(), m_tags.cend());
        // QSet has no order, so the tags are sorted to keep the line the same for the same choice.
        std::sort(tags.begin(), tags.end());
        parts.append(QStringLiteral("tagged ") + tags.join(QStringLiteral(", ")));
    }
    if (m_categoryMask) {
        QStringList labels;
        for (GarmentCategory c : scopeCategories())
            labels.append(garmentcategory::label(c).toLower());
        parts.append(labels.join(QStringLiteral(", ")));
    }
    if (leftOutCount() > 0)
        parts.append(QStringLiteral("%1 left out").arg(leftOutCount()));
    return parts.join(QStringLiteral(" \u00b7 "));
}

bool LensScope::canRun(const Lens &lens, const ModelState &state, const QString &occasion) const
{
    // A palette run ignores the model state and the occasion; one piece is enough.
    if (lens.kind == ResultKind::Palette)
        return !m_run.isEmpty();
    if (!state.isReady() || m_run.size() < 2)
        return false;
    return !lens.asksForOccasion || !trimSpacesAndTabs(occasion).isEmpty();
}

std::optional<QString> LensScope::gateMessage(const Lens &lens, const ModelState &state) const
{
    const bool palette = lens.kind == ResultKind::Palette;
    // Checks run in this order, so the first failing one names the reason; a palette lens reaches
    // only the empty-run check.
    if (!palette && !state.isReady())
        return state.statusText();
    if (!palette && m_ready.size() < 2)
        return QStringLiteral("Add at least two pieces to your closet before running this lens.");
    if (!palette && m_run.size() < 2)
        return QStringLiteral("Leave at least two pieces in to run this lens.");
    if (m_run.isEmpty())
        return QStringLiteral("Leave at least one piece in.");
    return std::nullopt;
}

std::optional<QString> LensScope::blockedReason(const Lens &lens, const ModelState &state,
                                                const QString &occasion) const
{
    if (canRun(lens, state, occasion))
        return std::nullopt;
    if (const std::optional<QString> gate = gateMessage(lens, state))
        return gate;
    // canRun failed yet no gate applies, so the occasion is the only check left that can fail.
    return occasionMissingText();
}

QString LensScope::occasionMissingText()
{
    return QStringLiteral("Describe the occasion to run this lens.");
}

namespace lensscope {

LensRunPtr lastRun(const QList<LensRunPtr> &runs, const QString &lensId)
{
    LensRunPtr best;
    for (const LensRunPtr &run : runs) {
        if (run->lensId() != lensId)
            continue;
        // Strict > keeps the first of runs with equal times.
        if (!best || run->ranAt() > best->ranAt())
            best = run;
    }
    return best;
}

} // namespace lensscope
