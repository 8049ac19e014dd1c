/*
 * Draws a piece's picture, both as a fixed square widget and through the static paint(), which
 * other painters can call with their own rect. The widget holds a Content and a thumbnail cache.
 * paintEvent passes both to paint(), which asks the cache for a photo sized in device pixels.
 * While the photo loads it paints the placeholder fill, and with no photo it paints the
 * GarmentGlyph.
 */
#include "views/shared/garmentart.h"

#include "model/garment.h"
#include "views/shared/garmentglyph.h"
#include "views/shared/theme.h"

#include <QPainter>

GarmentArt::Content GarmentArt::Content::of(const Garment &garment)
{
    return {garment.category(), garment.colors(), garment.imagePath()};
}

GarmentArt::GarmentArt(const Garment &garment, qreal size, qreal radius, QWidget *parent)
    : GarmentArt(Content::of(garment), size, radius, parent)
{}

GarmentArt::GarmentArt(Content content, qreal size, qreal radius, QWidget *parent)
    : QWidget(parent), m_content(std::move(content)), m_size(size), m_radius(radius),
      m_thumbnails(&PhotoThumbnails::shared())
{
    setObjectName(QStringLiteral("garmentArt"));
    setAttribute(Qt::WA_TranslucentBackground);
    // sizeHint rounds m_size up, so a size of 40.5 gives a 41×41 widget, and no member changes
    // m_size afterwards.
    setFixedSize(sizeHint());
    // The lambda reads m_content each time it is called, so setContent needs no new follow().
    m_repaint.follow(this, *m_thumbnails, [this] { return m_content.imagePath; });
    // Photos carry a border of the appearance's hairline.
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void GarmentArt::setContent(Content content)
{
    m_content = std::move(content);
    update();
}

void GarmentArt::setThumbnails(PhotoThumbnails *thumbnails)
{
    m_thumbnails = thumbnails;
    // The repaint follows the new cache from here on. The pointer must not be null, as it is
    // dereferenced here and on every paint.
    m_repaint.follow(this, *m_thumbnails, [this] { return m_content.imagePath; });
    update();
}

QSize GarmentArt::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void GarmentArt::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), m_content, m_radius, devicePixelRatioF(), *m_thumbnails);
}

PhotoThumbnails::State GarmentArt::paint(QPainter &painter, const QRectF &rect, const Content &content,
                                         qreal radius, qreal devicePixelRatio, PhotoThumbnails &thumbnails)
{
    PhotoThumbnails::State state = PhotoThumbnails::State::Unavailable;
    if (content.imagePath) {
        PhotoThumbnails::Key key;
        key.name = *content.imagePath;
        // The key is in device pixels: a 40-wide rect at ratio 2 asks for an 80-pixel side and
        // twice the radius. The border colour is part of the key, so a theme change looks up a
        // different thumbnail.
        key.pixelSide = qCeil(rect.width() * devicePixelRatio);
        key.pixelRadius = radius * devicePixelRatio;
        key.border = Theme::hairline().color();
        key.borderWidth = Theme::hairlineWidth * devicePixelRatio;
        key.devicePixelRatio = devicePixelRatio;
        QPixmap photo;
        state = thumbnails.lookup(key, &photo);
        if (state == PhotoThumbnails::State::Ready) {
            painter.drawPixmap(rect.topLeft(), photo);
            return state;
        }
        if (state == PhotoThumbnails::State::Loading) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(Theme::roundedRect(rect, radius), Theme::placeholder().color());
            painter.restore();
            Theme::strokeInside(painter, rect, radius, Theme::hairline());
            return state;
        }
    }
    // Reached when there is no image path, or for any state other than Ready and Loading.
    GarmentGlyph::paint(painter, rect, content.category, content.colors, radius);
    return state;
}
