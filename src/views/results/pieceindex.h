#pragma once

#include "model/garment.h"

#include <QHash>
#include <QList>
#include <QUuid>

// The pieces a result names, found by id. Built once per list of pieces, so
// looking up a result's ids costs one pass over the closet however many ids
// it names (a palette result names every piece it counted).
class PieceIndex
{
public:
    PieceIndex() = default;
    explicit PieceIndex(const QList<GarmentPtr> &pieces);

    // The first piece in the list with this id, or null.
    GarmentPtr find(const QUuid &id) const { return m_byId.value(id); }
    bool contains(const QUuid &id) const { return m_byId.contains(id); }
    // The pieces in the order of the ids, leaving out ids that name no piece;
    // an id given twice gives its piece twice.
    QList<GarmentPtr> resolve(const QList<QUuid> &ids) const;

private:
    QHash<QUuid, GarmentPtr> m_byId;
};
