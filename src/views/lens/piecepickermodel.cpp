/*
 * Holds the picker's shown pieces in order and the set of excluded ids, and answers the view's
 * roles from them: the name for display and accessibility, a plain-text tooltip, an In or Left out
 * description, and LeftOutRole as a bool. setPieces resets the whole model. setExcluded sends one
 * dataChanged over the span of rows whose state flipped.
 */
#include "views/lens/piecepickermodel.h"

#include "views/lens/piecepicker.h"
#include "views/shared/plaintext.h"

PiecePickerModel::PiecePickerModel(QObject *parent) : QAbstractListModel(parent) {}

void PiecePickerModel::setPieces(const QList<GarmentPtr> &pieces)
{
    beginResetModel();
    m_pieces = pieces;
    endResetModel();
}

GarmentPtr PiecePickerModel::pieceAt(int row) const
{
    // Out-of-range rows, including the -1 of an invalid index, give a null piece, which data()
    // turns into an empty QVariant.
    return row >= 0 && row < m_pieces.size() ? m_pieces.at(row) : nullptr;
}

void PiecePickerModel::setExcluded(const QSet<QUuid> &excluded)
{
    // The old set is kept so that only rows whose membership differs are reported.
    const QSet<QUuid> before = m_excluded;
    m_excluded = excluded;
    if (m_pieces.isEmpty())
        return;
    int first = -1;
    int last = -1;
    for (int row = 0; row < m_pieces.size(); ++row) {
        const QUuid id = m_pieces.at(row)->id();
        if (before.contains(id) != m_excluded.contains(id)) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    // One signal covers first to last, so unchanged rows in between repaint too: flips at rows 2
    // and 7 send rows 2 through 7.
    if (first >= 0)
        Q_EMIT dataChanged(index(first), index(last), {LeftOutRole, Qt::ToolTipRole});
}

bool PiecePickerModel::isLeftOut(int row) const
{
    const GarmentPtr piece = pieceAt(row);
    return piece && m_excluded.contains(piece->id());
}

int PiecePickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pieces.size());
}

QVariant PiecePickerModel::data(const QModelIndex &index, int role) const
{
    const GarmentPtr piece = pieceAt(index.row());
    if (!piece)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return piece->name();
    case Qt::ToolTipRole:
        // The name is shown exactly as typed, even one that looks like markup.
        return plainToolTip(piecepicker::tileHelp(piece->name(), isLeftOut(index.row())));
    case Qt::AccessibleDescriptionRole:
        return isLeftOut(index.row()) ? QStringLiteral("Left out") : QStringLiteral("In");
    case LeftOutRole:
        return isLeftOut(index.row());
    default:
        return {};
    }
}
