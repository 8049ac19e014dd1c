#pragma once

#include "views/results/piecelinks.h"
#include "views/shared/garmentart.h"

#include <QBitArray>
#include <QList>
#include <QStaticText>

// Pieces side by side, each a link: either a picture with the piece's name
// under it, or the picture alone. Wrapping flows fill rows left to right
// and start a new row when the next picture would pass the right edge (the
// first of a row always stays); a single row never wraps and is as wide as
// its pictures. All pictures share one size, so placing and painting a
// flow of thousands stays cheap.
class PieceFlow : public PieceLinks
{
    Q_OBJECT
public:
    enum class Look { Named, Picture };

    PieceFlow(Look look, qreal side, int spacing, bool wraps, QWidget *parent = nullptr,
              PhotoThumbnails *thumbnails = nullptr);

    QList<GarmentPtr> pieces() const { return m_pieces; }
    void setPieces(const QList<GarmentPtr> &pieces);
    qreal side() const { return m_side; }
    int spacing() const { return m_spacing; }
    // The size of one link's cell.
    QSize cellSize() const { return m_cell; }
    // Pictures in a row at a width.
    int columnsAt(int width) const;

    int linkCount() const override { return int(m_pieces.size()); }
    GarmentPtr linkPiece(int index) const override { return m_pieces.value(index); }
    QRect linkRect(int index) const override;
    int linkAt(const QPoint &pos) const override;
    int linksPerRow() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What one cell paints, made from its piece once, on the cell's first
    // paint: a long flow scrolls past thousands of them.
    struct Painted
    {
        GarmentArt::Content art;
        QStaticText name;
        QPointF nameOffset; // from the cell's top left
    };

    QRect cellRect(int index, int columns) const;
    const Painted &painted(int index);

    Look m_look;
    qreal m_side;
    int m_spacing;
    bool m_wraps;
    QSize m_cell;
    QList<GarmentPtr> m_pieces;
    QList<Painted> m_painted;
    QBitArray m_paintedReady;
};
