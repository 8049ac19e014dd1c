#pragma once

#include "model/garment.h"
#include "model/garmentcategory.h"
#include "model/lens.h"
#include "model/lensrun.h"
#include "stylist/modelstate.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// Which pieces a lens run reads: the closet narrowed by tags (a piece must
// carry all of them), by categories (any of them) and by pieces the user
// left out, with everything the lens page says about it (the summary line,
// the scope line a result keeps, the tag and category chips) and whether a
// run may start. No widget: the page only shows what this works out.
//
// The closet's own readings (the ready pieces, the tags by frequency, the
// categories present) are worked out once per setPieces(); the narrowed sets
// after every change of the choice, so a chip toggle costs one pass over the
// ready pieces.
class LensScope
{
public:
    // How many tag chips show while the list is collapsed.
    static constexpr int collapsedTagCount = 8;

    // The closet pieces, newest first; every list below keeps this order.
    void setPieces(const QList<GarmentPtr> &garments);

    // --- the choice ---------------------------------------------------------
    const QSet<QString> &scopeTags() const { return m_tags; }
    // The chosen categories in the fixed order tops, bottoms, outer, dresses.
    QList<GarmentCategory> scopeCategories() const;
    const QSet<QUuid> &excluded() const { return m_excluded; }
    bool showAllTags() const { return m_showAllTags; }

    void toggleTag(const QString &tag);
    void toggleCategory(GarmentCategory category);
    void toggleShowAllTags() { m_showAllTags = !m_showAllTags; }
    // Ids may name pieces outside the scope; those narrow nothing.
    void setExcluded(QSet<QUuid> excluded);
    // Back to the whole closet; the show-all choice stays.
    void reset();

    // --- the closet ---------------------------------------------------------
    const QList<GarmentPtr> &readyPieces() const { return m_ready; }
    // Distinct tags of the ready pieces (each counted once per piece), most
    // frequent first, ties in ascending code-unit order (capitals first).
    const QStringList &tagsByFrequency() const { return m_tagsByFrequency; }
    // The categories of the ready pieces, in the fixed order.
    const QList<GarmentCategory> &availableCategories() const { return m_categories; }

    // --- narrowed -----------------------------------------------------------
    const QList<GarmentPtr> &scopedPieces() const { return m_scoped; }
    const QList<GarmentPtr> &runPieces() const { return m_run; }
    qsizetype leftOutCount() const { return m_scoped.size() - m_run.size(); }
    // Tags, categories or a left-out piece in scope narrow the run.
    bool isNarrowed() const;

    // Every tag while showing all; else the first eight, then any chosen tag
    // beyond them, in frequency order.
    QStringList visibleTags() const;
    // The tags behind the "+N more" chip: neither in the first eight nor chosen.
    qsizetype hiddenTagCount() const;
    // "+N more", or "Fewer" while showing all; none when there is nothing to show.
    std::optional<QString> moreChipLabel() const;

    // "5 of 20 pieces" while narrowed, else "All 20 pieces" (the noun by the
    // number of ready pieces).
    QString summaryLine() const;
    // The line a result keeps: none for the whole closet, else e.g.
    // "5 of 20 pieces · tagged office, work · tops, outer · 1 left out".
    std::optional<QString> scopeSummary() const;

    // Whether Run may start. A palette lens needs one piece and no model; the
    // others a ready model, two pieces and, when the lens asks, an occasion
    // (spaces and tabs alone are none).
    bool canRun(const Lens &lens, const ModelState &state, const QString &occasion) const;
    // Why Run may not start; none when it may, or when only the occasion is missing.
    std::optional<QString> gateMessage(const Lens &lens, const ModelState &state) const;
    // The sentence beside a disabled Run: the gate message, or, when only
    // the occasion is missing, what to type; none when Run may start.
    std::optional<QString> blockedReason(const Lens &lens, const ModelState &state,
                                         const QString &occasion) const;
    // "Describe the occasion to run this lens."
    static QString occasionMissingText();

private:
    void narrow();

    QList<GarmentPtr> m_ready;
    QStringList m_tagsByFrequency;
    QList<GarmentCategory> m_categories;

    QSet<QString> m_tags;
    unsigned m_categoryMask = 0;
    QSet<QUuid> m_excluded;
    bool m_showAllTags = false;

    QList<GarmentPtr> m_scoped;
    QList<GarmentPtr> m_run;
};

namespace lensscope {
// The run to show for a lens: the latest of its runs, the first of equals in
// the given order; null when it has none.
LensRunPtr lastRun(const QList<LensRunPtr> &runs, const QString &lensId);
} // namespace lensscope
