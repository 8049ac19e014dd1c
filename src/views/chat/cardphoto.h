#pragma once

#include "model/garmentcategory.h"
#include "views/shared/photorepaint.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <optional>

class PhotoThumbnails;

// A stored photo in a rounded rectangle of a fixed size, scaled to fill and
// cropped, from the shared thumbnail cache (never decoded on a paint). A
// name that is not the photo store's own form, a missing file or one that
// cannot be read shows the fallback: a placeholder with the "link" symbol,
// or a piece's glyph.
class CardPhoto : public QWidget
{
    Q_OBJECT
public:
    enum class Fallback { LinkPlaceholder, Glyph };

    CardPhoto(const std::optional<QString> &name, QSize size, qreal radius, Fallback fallback,
              QWidget *parent = nullptr);
    // The glyph shown without a photo (Fallback::Glyph).
    void setGlyph(GarmentCategory category, const QStringList &colors);
    // A 1-point hairline inside the photo's edge.
    void setBordered(bool bordered) { m_bordered = bordered; }
    void setThumbnails(PhotoThumbnails *thumbnails);

    // Whether a stored photo of that name is there to show (the size the
    // caller picks may depend on it).
    static bool photoExists(const std::optional<QString> &name, const PhotoThumbnails &thumbnails);

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PhotoThumbnails &thumbnails() const;
    void paintFallback(QPainter &painter, const QRectF &rect);

    std::optional<QString> m_name;
    QSize m_size;
    qreal m_radius;
    Fallback m_fallback;
    GarmentCategory m_category = GarmentCategory::Tops;
    QStringList m_colours;
    bool m_bordered = false;
    PhotoThumbnails *m_thumbnails = nullptr;
    PhotoRepaint m_repaint;
    // The photo cut to the rounded shape, for the size and pixel ratio shown.
    QPixmap m_rounded;
    QString m_roundedKey;
};
