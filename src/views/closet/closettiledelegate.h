#pragma once

#include <QStyledItemDelegate>

class ClosetGridModel;
class PhotoThumbnails;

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

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ClosetGridModel *m_model;
    PhotoThumbnails *m_thumbnails;
    bool m_compact = false;
    int m_spacing = 0;
    QSize m_cellSize;
};
