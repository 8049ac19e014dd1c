#pragma once

#include "model/garment.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// One step of a change to a list: the item at `index` leaves it, or `put`
// comes into it there. A change's steps applied in order to a copy of the
// list as it was give the list as it is, so a copy follows a change at the
// cost of the change, not of the list.
template <typename T> struct ListStep
{
    qsizetype index = 0;
    std::optional<T> put; // none: the item at `index` leaves
};
template <typename T> using ListSteps = std::vector<ListStep<T>>;

template <typename T> void applySteps(QList<T> &list, const ListSteps<T> &steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ListStep<T> &step = steps[i];
        // An item leaving and one coming in at the same place: replaced
        // there, without moving the rest of the list twice.
        if (!step.put && i + 1 < steps.size() && steps[i + 1].put && steps[i + 1].index == step.index) {
            list[step.index] = *steps[++i].put;
            continue;
        }
        if (step.put)
            list.insert(step.index, *step.put);
        else
            list.remove(step.index);
    }
}

// The summary of the closet shown under the page title: the main colour of
// every piece, grouped by colour family in the alphabetical order of the
// families' raw texts (closet order within a family), and "mostly " with
// the raw text of the most frequent family (a tie goes to the family
// declared first, no pieces to sage).
struct ClosetPalette
{
    QStringList colours;
    QString word;

    static ClosetPalette of(const QList<GarmentPtr> &pieces);

    // Follows one piece leaving the pieces of() was given at `index`, or
    // coming into them there, as of() over the changed pieces would: one
    // colour moves, and no other piece's colour is looked at again. Each
    // gives the place in `colours` its colour left or went to.
    qsizetype take(qsizetype index);
    qsizetype put(qsizetype index, const Garment &piece);
    // Follows the piece at `index` changing in place: where its colour was
    // and where it went (the same place while its family is the same).
    std::pair<qsizetype, qsizetype> change(qsizetype index, const Garment &piece);

private:
    // Where in `colours` the colour of the piece at `index` goes, in the
    // family `family`.
    qsizetype placeOf(quint8 family, qsizetype index) const;
    void nameMostFrequent();

    // Each piece's family in the order of the pieces, and how many of each.
    std::vector<quint8> m_families;
    std::array<qsizetype, 6> m_counts{};
};

// The lists every page works on, worked out together from the store's
// pieces. The store keeps one of these until its pieces next change, so a
// page that opens reads them without a pass over a large closet.
struct ClosetLists
{
    // Every piece, newest first by addedAt; equal dates keep the store's
    // row order.
    QList<GarmentPtr> allPieces;
    // Pieces whose status text is none of "processing", "review" and
    // "error" (an unknown or empty text counts as in the closet), newest
    // first.
    QList<GarmentPtr> closetPieces;
    // The photo inbox's drafts: exactly those three texts, oldest first;
    // drafts with equal dates keep the newest-first order.
    QList<GarmentPtr> inboxDrafts;
    // The palette of the closet pieces.
    ClosetPalette palette;

    // Counts the times the lists changed.
    quint64 revision = 0;
    // How the lists changed from the revision before, when single pieces
    // moved in them; none when they were worked out afresh.
    struct Steps
    {
        ListSteps<GarmentPtr> all, closet, drafts;
        ListSteps<QString> colours;
    };
    std::optional<Steps> steps;
    // Whether `steps` lead from the lists at revision `from` to these.
    bool followFrom(std::optional<quint64> from) const { return steps && from && *from + 1 == revision; }

    // All of the above from the pieces in the store's row order.
    static ClosetLists of(const QList<GarmentPtr> &storeOrder);

    // The closet pieces and the drafts (no palette); `newestFirst` is every
    // piece sorted by addedAt, newest first.
    static ClosetLists split(const QList<GarmentPtr> &newestFirst);
    // The pieces newest first by addedAt; equal dates keep their order.
    static QList<GarmentPtr> newestFirst(QList<GarmentPtr> pieces);
};

// The brands offered by the add form: each non-empty brand text of the
// given pieces once, canonically equivalent texts counting as one, sorted by
// the code points of their canonical form. Nothing is trimmed or
// case-folded: " ", "Acme" and "acme" are three brands, in that order.
QStringList knownBrands(const QList<GarmentPtr> &closetPieces);

// Whether a status text marks a photo inbox draft.
bool isDraftStatus(const QString &statusRaw);
