#pragma once

#include "model/garment.h"

#include <QList>
#include <QString>
#include <QStringList>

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
