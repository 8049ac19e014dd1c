#include "views/closet/closetgridmodel.h"

ClosetGridModel::ClosetGridModel(QObject *parent) : QAbstractListModel(parent) {}

void ClosetGridModel::setPieces(const QList<GarmentPtr> &pieces)
{
    bool sameIds = pieces.size() == m_pieces.size();
    for (qsizetype i = 0; sameIds && i < pieces.size(); ++i)
        sameIds = pieces.at(i)->id() == m_pieces.at(i)->id();
    if (sameIds) {
        m_pieces = pieces;
        if (!m_pieces.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_pieces.size()) - 1));
        return;
    }
    beginResetModel();
    m_pieces = pieces;
    endResetModel();
}

GarmentPtr ClosetGridModel::pieceAt(int row) const
{
    return row >= 0 && row < m_pieces.size() ? m_pieces.at(row) : nullptr;
}

int ClosetGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pieces.size());
}

QVariant ClosetGridModel::data(const QModelIndex &index, int role) const
{
    const GarmentPtr piece = pieceAt(index.row());
    if (!piece || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return piece->name();
    case IdRole:
        return piece->id();
    default:
        return {};
    }
}
