#include "views/closet/closettiledelegate.h"

#include "views/closet/closetgridmodel.h"
#include "views/shared/garmenttileview.h"

#include <QPainter>

ClosetTileDelegate::ClosetTileDelegate(const ClosetGridModel *model, PhotoThumbnails *thumbnails,
                                       QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_thumbnails(thumbnails)
{}

QRectF ClosetTileDelegate::cardRect(const QRect &cell) const
{
    // Half the spacing on either side, so neighbouring cards sit a full
    // spacing apart; rows are spaced below each card.
    return QRectF(cell.left() + m_spacing / 2.0, cell.top(), qMax(0, cell.width() - m_spacing),
                  garmenttile::height(m_compact));
}

void ClosetTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const GarmentPtr piece = m_model->pieceAt(index.row());
    if (!piece)
        return;
    garmenttile::State state;
    state.hover = (option.state & QStyle::State_MouseOver) ? 1 : 0;
    state.focused = (option.state & QStyle::State_HasFocus) != 0;
    // Until its photo is decoded the tile shows the glyph, not an empty square.
    garmenttile::paint(*painter, cardRect(option.rect), *piece, m_compact, state, m_thumbnails,
                       garmenttile::WhileLoading::Glyph);
}

QSize ClosetTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cellSize;
}
