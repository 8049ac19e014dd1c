#pragma once

#include "model/lensresult.h"
#include "views/results/piecelinks.h"

#include <QList>

// An edit's pieces to let go of, as cells in one or two columns: the
// piece's picture, name and fabric, the reason and the flag's chip. The
// whole cell is the link to the piece. Items whose piece is not found are
// left out.
class EditGrid : public PieceLinks
{
    Q_OBJECT
public:
    struct Cell
    {
        GarmentPtr piece;
        EditItemRef item;
    };

    EditGrid(int columns, QWidget *parent = nullptr, PhotoThumbnails *thumbnails = nullptr);

    void setCells(const QList<Cell> &cells);
    const QList<Cell> &cells() const { return m_cells; }
    int columns() const { return m_columns; }

    int linkCount() const override { return int(m_cells.size()); }
    GarmentPtr linkPiece(int index) const override { return m_cells.value(index).piece; }
    QRect linkRect(int index) const override;
    int linksPerRow() const override { return m_columns; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Each cell's rectangle at a width; cells in a row share the row's height.
    QList<QRect> place(int width) const;
    int cellWidth(int width) const;
    int cellHeight(const Cell &cell, int cellWidth) const;

    int m_columns;
    QList<Cell> m_cells;
    QList<QRect> m_rects;
};
