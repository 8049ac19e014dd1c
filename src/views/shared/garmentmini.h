#pragma once

#include "model/garment.h"
#include "views/shared/garmentview.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"

#include <QWidget>

class QPainter;

// A small square picture of a piece with its name under it, cut to the
// picture's width.
namespace garmentmini {
QSizeF size(qreal side);
// The name as painted under a picture of this side.
QString shownName(const Garment &garment, qreal side);
// The name's font, and where the name goes for a mini painted into rect.
const QFont &nameFont();
QRectF nameRect(const QRectF &rect, qreal side);
// The picture's corner radius.
constexpr qreal pictureRadius = Theme::Radius::small;
// Paints picture and name at the top centre of rect; the photo comes from
// `thumbnails` (the application's own when null) and is never decoded here.
PhotoThumbnails::State paint(QPainter &painter, const QRectF &rect, const Garment &garment, qreal side,
                             PhotoThumbnails *thumbnails = nullptr);
} // namespace garmentmini

class GarmentMini : public GarmentView
{
    Q_OBJECT
public:
    GarmentMini(GarmentPtr garment, qreal side, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_side;
};
