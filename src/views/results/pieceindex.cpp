#include "views/results/pieceindex.h"

PieceIndex::PieceIndex(const QList<GarmentPtr> &pieces)
{
    m_byId.reserve(pieces.size());
    for (const GarmentPtr &piece : pieces) {
        // The first piece with an id wins, as a search from the front would.
        if (piece && !m_byId.contains(piece->id()))
            m_byId.insert(piece->id(), piece);
    }
}

QList<GarmentPtr> PieceIndex::resolve(const QList<QUuid> &ids) const
{
    QList<GarmentPtr> out;
    out.reserve(ids.size());
    for (const QUuid &id : ids) {
        if (GarmentPtr piece = m_byId.value(id))
            out.append(piece);
    }
    return out;
}
