#pragma once

#include "model/garment.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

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
    // colour moves, and no other piece's colour is looked at again.
    void take(qsizetype index);
    void put(qsizetype index, const Garment &piece);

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
