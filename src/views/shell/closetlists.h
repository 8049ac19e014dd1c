#pragma once

#include "model/garment.h"

#include <QList>
#include <QStringList>

// The two lists every page works on, derived from all pieces newest first.
struct ClosetLists
{
    // Pieces whose status text is none of "processing", "review" and
    // "error" (an unknown or empty text counts as in the closet), in the
    // given order.
    QList<GarmentPtr> closetPieces;
    // The photo inbox's drafts: exactly those three texts, oldest first;
    // drafts with equal dates keep the given order.
    QList<GarmentPtr> inboxDrafts;

    // `newestFirst` is every piece sorted by addedAt, newest first.
    static ClosetLists split(const QList<GarmentPtr> &newestFirst);
    // Every piece of the store, newest first; equal dates keep the store's
    // row order.
    static QList<GarmentPtr> newestFirst(QList<GarmentPtr> pieces);
};

// The brands offered by the add form: each non-empty brand text of the
// given pieces once, canonically equivalent texts counting as one, sorted by
// the code points of their canonical form. Nothing is trimmed or
// case-folded: " ", "Acme" and "acme" are three brands, in that order.
QStringList knownBrands(const QList<GarmentPtr> &closetPieces);

// Whether a status text marks a photo inbox draft.
bool isDraftStatus(const QString &statusRaw);
