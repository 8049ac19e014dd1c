/*
 * Paints each grid tile from the piece the model holds at its row, placing the card inside its
 * cell and, while a change motion plays, sliding and fading it. ClosetGridMotion keeps each tile's
 * old cell by id, plus a progress from 0 to 1. cellAt moves a known tile from its old cell toward
 * its new one, and opacityOf fades in tiles that had no old cell. The view also calls paintTile
 * directly for leaving tiles, passing its own opacity.
 */
#include "views/closet/closettiledelegate.h"

#include "views/closet/closetgridmodel.h"
#include "views/shared/focusring.h"
#include "views/shared/garmenttile.h"

#include <QPainter>

ClosetTileDelegate::ClosetTileDelegate(const ClosetGridModel *model, PhotoThumbnails *thumbnails,
                                       QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_thumbnails(thumbnails)
{}

// For example, a cell 100 wide at spacing 8 gives a card that starts at left + 4 and is 92 wide.
QRectF ClosetTileDelegate::cardRect(const QRect &cell) const
{
    // Half the spacing on either side, so neighbouring cards sit a full
    // spacing apart; rows are spaced below each card.
    return QRectF(cell.left() + m_spacing / 2.0, cell.top(), qMax(0, cell.width() - m_spacing),
                  garmenttile::height(m_compact));
}

QRect ClosetGridMotion::cellAt(const QUuid &id, const QRect &cell) const
{
    if (!isPlaying())
        return cell;
    const auto it = from.constFind(id);
    if (it == from.cend())
        return cell;
    // For example, an old top-left of (0,0), a new one of (200,0) and progress 0.25 place the tile
    // at (50,0).
    const QPointF shift = QPointF(cell.topLeft() - it->topLeft()) * progress;
    return QRect((QPointF(it->topLeft()) + shift).toPoint(), cell.size());
}

qreal ClosetGridMotion::opacityOf(const QUuid &id) const
{
    if (!isPlaying() || from.contains(id))
        return 1;
    return qBound<qreal>(0, progress, 1);
}

void ClosetTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const GarmentPtr piece = m_model->pieceAt(index.row());
    if (!piece)
        return;
    QRect cell = option.rect;
    qreal opacity = 1;
    if (m_motion) {
        cell = m_motion->cellAt(piece->id(), option.rect);
        opacity = m_motion->opacityOf(piece->id());
    }
    paintTile(painter, cell, *piece, (option.state & QStyle::State_MouseOver) != 0,
              focusring::showsItem(option), opacity);
}

void ClosetTileDelegate::paintTile(QPainter *painter, const QRect &cell, const Garment &piece, bool hover,
                                   bool focused, qreal opacity) const
{
    // A fully faded tile is skipped. Otherwise the painter's opacity is multiplied rather than
    // replaced, and it is restored after the tile is painted.
    if (opacity <= 0)
        return;
    garmenttile::State state;
    state.hover = hover ? 1 : 0;
    state.focused = focused;
    const qreal before = painter->opacity();
    if (opacity < 1)
        painter->setOpacity(before * opacity);
    // Until its photo is decoded the tile shows the glyph, not an empty square.
    garmenttile::paint(*painter, cardRect(cell), piece, m_compact, state, m_thumbnails,
                       garmenttile::WhileLoading::Glyph);
    painter->setOpacity(before);
}

QSize ClosetTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cellSize;
}
