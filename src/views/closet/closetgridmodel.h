#pragma once

#include "model/closetlists.h"
#include "model/garment.h"

#include <QAbstractListModel>
#include <QList>

// The pieces the closet grid shows, one row each, in the grid's order. The
// delegate reads the piece itself through pieceAt(); the display role is the
// piece's name (for assistive technologies and keyboard search).
class ClosetGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit ClosetGridModel(QObject *parent = nullptr);

    // Shows these pieces. When the sequence of ids is unchanged the rows are
    // only repainted, so the view keeps its current item and scroll place.
    void setPieces(const QList<GarmentPtr> &pieces);
    const QList<GarmentPtr> &pieces() const { return m_pieces; }
    // When the steps (see ListStep) only put each piece they take back in
    // its place, or a piece with its id there: follows them, repainting
    // those rows alone. False, changing nothing, when any row would move.
    bool replaceInPlace(const ListSteps<GarmentPtr> &steps);
    // Whether these pieces have the ids of the rows, in the same order.
    bool hasSameIds(const QList<GarmentPtr> &pieces) const;
    GarmentPtr pieceAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<GarmentPtr> m_pieces;
};
