#pragma once

#include "model/lensresult.h"
#include "views/results/piecelinks.h"
#include "views/shared/garmentart.h"

#include <QList>
#include <QStaticText>
#include <QVarLengthArray>
#include <utility>

// Looks as rows on raised cards: each look's pictures (links to their
// pieces), its title and a second line (its note, or the names of the
// pieces shown). One widget for all rows; pieces not found are left out of
// a row, the row itself stays.
class LookList : public PieceLinks
{
    Q_OBJECT
public:
    struct Row
    {
        QString title;
        QString line;
        QList<GarmentPtr> pieces;
    };

    explicit LookList(QWidget *parent = nullptr, PhotoThumbnails *thumbnails = nullptr);

    // The looks with the pieces each shows, in order.
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }

    int linkCount() const override { return int(m_links.size()); }
    GarmentPtr linkPiece(int index) const override;
    QRect linkRect(int index) const override;
    // The piece's name, the look's title and its place among the looks.
    QString linkName(int index) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Link
    {
        int row;
        int piece;
    };
    // The lines of a row's second line at a text width (at least one).
    QStringList secondLines(const Row &row, qreal width) const;
    // How many: sizing needs no more, and cutting the last line costs more
    // than wrapping it.
    qsizetype secondLineCount(const Row &row, qreal width) const;
    int rowHeight(const Row &row, qsizetype lines) const;
    int textLeft(const Row &row) const;
    // Each row's top at the current width.
    const QList<int> &rowTops(int width) const;

    // A row's texts as painted at a width: laid out once per width.
    struct Texts
    {
        QStaticText title;
        QList<QStaticText> lines; // at least one
    };
    const Texts &textsOf(int row, int width) const;

    QList<Row> m_rows;
    QList<Link> m_links;
    // Each link's picture, read from its piece once.
    QList<GarmentArt::Content> m_art;
    // Row tops at the last few widths asked: a layout asks about the same
    // few widths in turn while it settles, and painting and hit tests ask
    // many times per width. Wrapping a note to count its lines is the dear
    // part (a text of glyphs no font has costs Qt a search of every
    // fallback font for each character), so each width wraps it once.
    mutable QVarLengthArray<std::pair<int, QList<int>>, 4> m_tops;
    // The second lines as painted, at the width last painted.
    mutable int m_textsWidth = -1;
    mutable QList<Texts> m_cachedTexts;
    mutable QList<bool> m_cachedTextsReady;
};
