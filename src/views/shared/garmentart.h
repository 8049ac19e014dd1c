#pragma once

#include "model/garmentcategory.h"
#include "views/shared/photorepaint.h"
#include "views/shared/photothumbnails.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class Garment;
class QPainter;

// A piece as a picture: its photo, scaled to fill a rounded square, or,
// when it has none or the photo cannot be read, its glyph. The photo comes
// from the thumbnail cache; until it is decoded the square shows the empty
// picture fill.
class GarmentArt : public QWidget
{
    Q_OBJECT
public:
    // What the picture is made of, read from a piece.
    struct Content
    {
        GarmentCategory category = GarmentCategory::Tops;
        QStringList colors;
        std::optional<QString> imagePath;
        static Content of(const Garment &garment);
    };

    GarmentArt(const Garment &garment, qreal size, qreal radius, QWidget *parent = nullptr);
    GarmentArt(Content content, qreal size, qreal radius, QWidget *parent = nullptr);

    void setContent(Content content);
    const Content &content() const { return m_content; }
    // The cache photos come from; the application's own unless set.
    void setThumbnails(PhotoThumbnails *thumbnails);

    QSize sizeHint() const override;

    // Paints the picture into rect (a square) and tells what the photo was:
    // Ready (painted), Loading (the empty fill was painted; ready() follows)
    // or Unavailable (the glyph was painted). Never decodes.
    static PhotoThumbnails::State paint(QPainter &painter, const QRectF &rect, const Content &content,
                                        qreal radius, qreal devicePixelRatio, PhotoThumbnails &thumbnails);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Content m_content;
    qreal m_size;
    qreal m_radius;
    PhotoThumbnails *m_thumbnails = nullptr;
    PhotoRepaint m_repaint;
};
