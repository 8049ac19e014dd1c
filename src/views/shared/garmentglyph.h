#pragma once

#include "model/garmentcategory.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QStringList>
#include <QWidget>

class QPainter;

// A piece without a photo: its category's outline filled with its main
// colour on a soft tile, with small swatches of its other colours in the
// bottom right corner.
class GarmentGlyph : public QWidget
{
    Q_OBJECT
public:
    GarmentGlyph(GarmentCategory category, const QStringList &colors, qreal size, qreal radius,
                 QWidget *parent = nullptr);

    void setGarment(GarmentCategory category, const QStringList &colors);
    GarmentCategory category() const { return m_category; }
    QStringList colors() const { return m_colours; }

    QSize sizeHint() const override;

    // Reads a path text over a 100 by 100 box ("M x,y", "L x,y",
    // "Q cx,cy x,y", "Z") into a path fitted to rect, each axis scaled on its
    // own. A number that does not read counts as 0; unknown tokens are skipped.
    static QPainterPath path(const QString &text, const QRectF &rect);

    // The silhouette and the seams of each category.
    static QString outline(GarmentCategory category);
    static QStringList details(GarmentCategory category);

    // The swatches a glyph of this side shows for these colours, in the
    // glyph's own coordinates: the colours after the first, at most three.
    static QList<QRectF> swatchRects(const QRectF &rect, const QStringList &colors);
    static qreal swatchSide(qreal size);

    // Paints the whole glyph (tile, garment, swatches, border) into rect,
    // from a cache of painted glyphs (by look, size and appearance).
    static void paint(QPainter &painter, const QRectF &rect, GarmentCategory category,
                      const QStringList &colors, qreal radius);
    // The same, painted afresh.
    static void paintUncached(QPainter &painter, const QRectF &rect, GarmentCategory category,
                              const QStringList &colors, qreal radius);
    // Only the garment drawing, on a transparent canvas of rect's size.
    static void paintGarment(QPainter &painter, const QRectF &rect, GarmentCategory category,
                             const QColor &main);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GarmentCategory m_category;
    QStringList m_colours;
    qreal m_size;
    qreal m_radius;
};
