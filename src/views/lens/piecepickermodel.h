#pragma once

#include "model/garment.h"

#include <QAbstractListModel>
#include <QSet>
#include <QUuid>

// The tiles of the piece picker: the shown pieces in order, each in or left
// out. The delegate reads the piece through pieceAt() and the state through
// isLeftOut(); the display role is the name, the tooltip what a click does.
class PiecePickerModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { LeftOutRole = Qt::UserRole + 1 };

    explicit PiecePickerModel(QObject *parent = nullptr);

    void setPieces(const QList<GarmentPtr> &pieces);
    const QList<GarmentPtr> &pieces() const { return m_pieces; }
    GarmentPtr pieceAt(int row) const;
    // Repaints every tile whose state changed.
    void setExcluded(const QSet<QUuid> &excluded);
    bool isLeftOut(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<GarmentPtr> m_pieces;
    QSet<QUuid> m_excluded;
};
