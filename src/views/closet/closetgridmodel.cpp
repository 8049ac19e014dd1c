/*
 * Holds the grid's pieces as shared pointers, one row each, and chooses how a new list reaches the
 * view: setPieces compares ids through hasSameIds and either repaints every row or resets the
 * model, while replaceInPlace checks a whole list of take-and-put step pairs before it changes any
 * row. Each row serves its piece's name as display and accessible text, and its id under IdRole.
 */
#include "views/closet/closetgridmodel.h"

ClosetGridModel::ClosetGridModel(QObject *parent) : QAbstractListModel(parent) {}

bool ClosetGridModel::hasSameIds(const QList<GarmentPtr> &pieces) const
{
    if (pieces.size() != m_pieces.size())
        return false;
    // The same piece has the same id: after a change the lists share all
    // but a few pieces, and reading each piece's id would visit every piece.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i) != m_pieces.at(i) && pieces.at(i)->id() != m_pieces.at(i)->id())
            return false;
    }
    return true;
}

void ClosetGridModel::setPieces(const QList<GarmentPtr> &pieces)
{
    // Only a changed sequence of ids resets the model, since a reset clears the view's current
    // index.
    if (hasSameIds(pieces)) {
        m_pieces = pieces;
        // On an empty list index(-1) would be invalid, so no signal is sent.
        if (!m_pieces.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_pieces.size()) - 1));
        return;
    }
    beginResetModel();
    m_pieces = pieces;
    endResetModel();
}

bool ClosetGridModel::replaceInPlace(const ListSteps<GarmentPtr> &steps)
{
    if (steps.size() % 2 != 0)
        return false;
    // The first pass checks every pair and returns before any row changes, so a take at row 3
    // paired with a put at row 4 leaves the model as it was.
    for (std::size_t i = 0; i < steps.size(); i += 2) {
        const ListStep<GarmentPtr> &take = steps[i], &put = steps[i + 1];
        if (take.put || !put.put || take.index != put.index || take.index >= m_pieces.size())
            return false;
        const GarmentPtr &was = m_pieces.at(take.index);
        if (*put.put != was && (*put.put)->id() != was->id())
            return false;
    }
    for (std::size_t i = 0; i < steps.size(); i += 2) {
        const qsizetype row = steps[i].index;
        m_pieces[row] = *steps[i + 1].put;
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
    return true;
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
