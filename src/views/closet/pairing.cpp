/*
 * Ranks closet pieces as pairings for a shown piece. pairings filters each record through
 * isPairCandidate, scores it with pairScore and drops zero scores. It then stable-sorts by score
 * and keeps the first maximum.
 */
#include "views/closet/pairing.h"

#include "model/colourfamily.h"

#include <QSet>
#include <algorithm>

namespace pairing {

bool isPairCandidate(const Garment &shown, const Garment &candidate)
{
    return candidate.id() != shown.id() && candidate.category() != shown.category() &&
           candidate.status() == GarmentStatus::Ready;
}

Scored pairScore(const Garment &shown, const GarmentPtr &candidate)
{
    int score = 0;
    // Both colours are reduced to their nearest family, so two close shades compare equal.
    const ColourFamily mine = colourfamily::nearest(shown.primaryHex());
    const ColourFamily theirs = colourfamily::nearest(candidate->primaryHex());
    // Example: a candidate in a complementary family that shares the tags "work" and "linen" and
    // one season scores 2 + 2 + 1 = 5.
    if (theirs == mine)
        score += 1;
    if (colourfamily::complements(mine).contains(theirs))
        score += 2;

    const QStringList shownTags = shown.tags();
    const QStringList theirTags = candidate->tags();
    // Deduplicating the candidate's tags keeps a tag listed twice from counting twice; the shown
    // piece's list is only searched, so its duplicates change nothing.
    const QSet<QString> distinct(theirTags.begin(), theirTags.end());
    for (const QString &tag : distinct) {
        if (shownTags.contains(tag))
            ++score;
    }

    const QStringList shownSeasons = shown.seasons();
    const QStringList theirSeasons = candidate->seasons();
    // Seasons add at most 1, however many are shared.
    if (std::any_of(theirSeasons.begin(), theirSeasons.end(),
                    [&](const QString &s) { return shownSeasons.contains(s); }))
        score += 1;
    return {candidate, score};
}

QList<GarmentPtr> pairings(const Garment &shown, const QList<GarmentPtr> &allNewestFirst)
{
    QList<Scored> kept;
    for (const GarmentPtr &piece : allNewestFirst) {
        // Null entries in the list are skipped.
        if (!piece || !isPairCandidate(shown, *piece))
            continue;
        Scored s = pairScore(shown, piece);
        if (s.score > 0)
            kept.append(std::move(s));
    }
    // stable_sort keeps the input order among equal scores, so with newest-first input the newer
    // piece leads a tie.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Scored &a, const Scored &b) { return a.score > b.score; });
    QList<GarmentPtr> out;
    // With fewer survivors than maximum all are returned; with none the list is empty.
    for (qsizetype i = 0; i < kept.size() && i < maximum; ++i)
        out.append(kept[i].piece);
    return out;
}

} // namespace pairing
