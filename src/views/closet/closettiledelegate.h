#pragma once

#include "model/garment.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>

class ClosetGridModel;
class PhotoThumbnails;

// The grid's change of shown pieces as it plays: tiles that were in view
// move from their old cells to their new ones, new tiles fade in.
struct ClosetGridMotion
{
    bool playing = false;
    qreal progress = 1; // eased, so it may pass 1 on the way
    QHash<QUuid, QRect> from;

    bool isPlaying() const { return playing; }
    // Where a tile now in `cell` is drawn, and how opaque.
    QRect cellAt(const QUuid &id, const QRect &cell) const;
    qreal opacityOf(const QUuid &id) const;
};

// Paints one closet tile per grid cell with the shared tile painting: no
// widget per piece. The card fills the cell but for the grid's spacing; a
// photo not decoded yet shows the piece's glyph, and the cache's ready()
// brings the photo on a later paint.
class ClosetTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ClosetTileDelegate(const ClosetGridModel *model, PhotoThumbnails *thumbnails, QObject *parent = nullptr);

    bool isCompact() const { return m_compact; }
    void setCompact(bool compact) { m_compact = compact; }
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing) { m_spacing = spacing; }
    // Every item is one grid cell: the card and the spacing beside it.
    void setCellSize(const QSize &size) { m_cellSize = size; }

    // Where the card lies in a cell.
    QRectF cardRect(const QRect &cell) const;

    // The view's change motion, read while painting; null for none.
    void setMotion(const ClosetGridMotion *motion) { m_motion = motion; }
    // Paints a piece's tile in a cell at an opacity (tiles leaving the grid
    // are painted by the view this way).
    void paintTile(QPainter *painter, const QRect &cell, const Garment &piece, bool hover, bool focused,
                   qreal opacity) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ClosetGridModel *m_model;
    PhotoThumbnails *m_thumbnails;
    bool m_compact = false;
    int m_spacing = 0;
    QSize m_cellSize;
    const ClosetGridMotion *m_motion = nullptr;
};
