#pragma once

#include "model/garment.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

// The numbered closet a lens prompt shows the model, and the way back from
// the numbers the model answers with to the pieces. Lives for one run.
struct ClosetListing
{
    QString text;
    QHash<qint64, GarmentPtr> pieceNumbers; // 1-based listing number to piece
};

namespace closetlisting {

// Past this many pieces a prompt grows too long to read; later pieces are
// not listed and so cannot appear in a result.
inline constexpr int maxPieces = 90;

// The header and the lines of the first 90 pieces. Throws StylistError for
// fewer than two pieces.
ClosetListing make(const QList<GarmentPtr> &pieces);

// The lines of the given pieces (at most 90) joined by line breaks, without
// the header.
ClosetListing lines(const QList<GarmentPtr> &pieces);

// The line of the piece listed as number n.
QString line(int n, const Garment &piece);

// Listing numbers to piece ids in the model's order; numbers that name no
// listed piece and repeats are dropped.
QList<QUuid> mapPieces(const QList<qint64> &numbers, const QHash<qint64, GarmentPtr> &pieceNumbers);

} // namespace closetlisting
