#pragma once

#include "model/garment.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringMatcher>
#include <QUuid>

// What the piece picker works out from the pieces in scope, the search as
// typed and the left-out set: which tiles show, the counts, and what the two
// bulk buttons do. Only shown pieces ever change; ids of pieces that are not
// shown (or not in scope at all) stay in the set as they are.
namespace piecepicker {

// The search with spaces and tabs trimmed (not line breaks), lower-cased.
QString query(const QString &search);
// Whether a piece matches a non-empty query: its name, brand, material,
// category label or any one tag contains it, ignoring case.
bool matches(const Garment &piece, const QString &query);
bool matches(const Garment &piece, const QStringMatcher &query);
// The pieces to show, in order: all of them for an empty query.
QList<GarmentPtr> shown(const QList<GarmentPtr> &pieces, const QString &query);

// Pieces of the list not left out.
qsizetype includedCount(const QList<GarmentPtr> &pieces, const QSet<QUuid> &excluded);
// "3 of 5 in · tap a piece to leave it out"
QString countLine(qsizetype included, qsizetype total);
// "“All” means the 4 shown" while a search is typed (spaces too); else empty.
QString footerNote(const QString &search, qsizetype shownCount);
// "No piece matches “…”." with the search as typed.
QString noMatchMessage(const QString &search);

// The tile's tooltip: "Leave … out" or "Put … back in".
QString tileHelp(const QString &name, bool leftOut);

// Every shown piece left out / put back.
QSet<QUuid> leaveAllOut(QSet<QUuid> excluded, const QList<GarmentPtr> &shownPieces);
QSet<QUuid> putAllBack(QSet<QUuid> excluded, const QList<GarmentPtr> &shownPieces);
// One tap on a tile.
QSet<QUuid> toggled(QSet<QUuid> excluded, const QUuid &id);
// "Leave all out" needs a shown piece still in; "Put all back" one left out.
bool canLeaveAllOut(const QList<GarmentPtr> &shownPieces, const QSet<QUuid> &excluded);
bool canPutAllBack(const QList<GarmentPtr> &shownPieces, const QSet<QUuid> &excluded);

} // namespace piecepicker
