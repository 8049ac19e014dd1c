#pragma once

#include "model/garmentcategory.h"

#include <QColor>
#include <QWidget>

class QPainter;

// A category's outline and seams as plain strokes, nothing filled; it fills
// whatever size it is given.
class GarmentOutline : public QWidget
{
    Q_OBJECT
public:
    GarmentOutline(GarmentCategory category, const QColor &color, QWidget *parent = nullptr);

    void setCategory(GarmentCategory category);
    void setColor(const QColor &color);

    static qreal strokeWidth(qreal width) { return qMax(0.045 * width, 1.2); }
    static void paint(QPainter &painter, const QRectF &rect, GarmentCategory category, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GarmentCategory m_category;
    QColor m_colour;
};
