/*
 * A fixed-size, mouse-transparent widget that paints a stored photo from a thumbnail cache, or a
 * fallback when no photo can be shown. Each paint asks the cache (the shared one unless
 * setThumbnails gave another) for a square thumbnail at the device pixel size. While it loads a
 * plain placeholder shows. Once it is ready, the square is composited into a rounded pixmap that
 * is kept under a key of name, size, pixel ratio and the pixmap's cache key. m_repaint follows the
 * cache now in use for this widget's name.
 */
#include "views/chat/cardphoto.h"

#include "model/imagestore.h"
#include "views/shared/garmentglyph.h"
#include "views/shared/icons.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"

#include <QFileInfo>
#include <QPainter>

namespace {
constexpr qreal placeholderSymbolPoints = 14;
} // namespace

CardPhoto::CardPhoto(const std::optional<QString> &name, QSize size, qreal radius, Fallback fallback,
                     QWidget *parent)
    : QWidget(parent), m_name(name), m_size(size), m_radius(radius), m_fallback(fallback)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks and hovers pass through to the card beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Called with null so that m_repaint follows the shared cache from construction on.
    setThumbnails(nullptr);
}

void CardPhoto::setGlyph(GarmentCategory category, const QStringList &colors)
{
    m_category = category;
    m_colours = colors;
    update();
}

void CardPhoto::setThumbnails(PhotoThumbnails *thumbnails)
{
    m_thumbnails = thumbnails;
    // Re-pointed whenever the cache changes, so it follows whichever cache is now in use.
    m_repaint.follow(this, this->thumbnails(), [this] { return m_name; });
    update();
}

PhotoThumbnails &CardPhoto::thumbnails() const
{
    return m_thumbnails ? *m_thumbnails : PhotoThumbnails::shared();
}

bool CardPhoto::photoExists(const std::optional<QString> &name, const PhotoThumbnails &thumbnails)
{
    // An invalid name is rejected before the store is asked for a path, and the path must name an
    // existing regular file.
    if (!name || !ImageStore::isValidName(*name))
        return false;
    const std::optional<QString> path = thumbnails.store().pathFor(*name);
    return path && QFileInfo(*path).isFile();
}

void CardPhoto::paintFallback(QPainter &p, const QRectF &r)
{
    if (m_fallback == Fallback::Glyph) {
        // The glyph is square, at the top of a taller frame.
        const qreal side = qMin(r.width(), r.height());
        GarmentGlyph::paint(p, QRectF(r.left(), r.top(), side, side), m_category, m_colours, m_radius);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::placeholder().color());
    p.drawPath(Theme::roundedRect(r, m_radius));
    Icons::paint(p, QStringLiteral("link"), r, placeholderSymbolPoints, Theme::textFaint());
}

void CardPhoto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(m_size));
    const qreal dpr = devicePixelRatioF();

    QPixmap square;
    PhotoThumbnails::State state = PhotoThumbnails::State::Unavailable;
    if (m_name) {
        PhotoThumbnails::Key key;
        key.name = *m_name;
        // The requested side is the frame's longer side in device pixels, rounded up: a 40x60
        // frame at ratio 2 asks for 120.
        key.pixelSide = qCeil(qMax(r.width(), r.height()) * dpr);
        key.devicePixelRatio = dpr;
        state = thumbnails().lookup(key, &square);
    }
    switch (state) {
    case PhotoThumbnails::State::Unavailable:
        paintFallback(p, r);
        return;
    case PhotoThumbnails::State::Loading:
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::placeholder().color());
        p.drawPath(Theme::roundedRect(r, m_radius));
        return;
    case PhotoThumbnails::State::Ready:
        break;
    }

    // The square thumbnail, centred and cut to this frame's rounded shape;
    // kept until the size, ratio or photo changes.
    const QString roundedKey = *m_name + u'|' + QString::number(m_size.width()) + u'x' +
                               QString::number(m_size.height()) + u'|' + QString::number(dpr, 'f', 2) + u'|' +
                               QString::number(square.cacheKey());
    // Compositing is redone only when the key changes; a different pixmap from the cache has a
    // different cacheKey, so a reloaded photo is picked up.
    if (roundedKey != m_roundedKey) {
        QPixmap rounded(QSize(qCeil(r.width() * dpr), qCeil(r.height() * dpr)));
        rounded.setDevicePixelRatio(dpr);
        rounded.fill(Qt::transparent);
        QPainter q(&rounded);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.setPen(Qt::NoPen);
        q.setBrush(Qt::black);
        q.drawPath(Theme::roundedRect(r, m_radius));
        // SourceIn keeps the photo only where the black rounded shape was drawn, which gives
        // transparent corners.
        q.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const QSizeF shown = square.deviceIndependentSize();
        // The square is centred, so on a non-square frame it overflows the shorter axis equally on
        // both sides and that overflow is cut off.
        q.drawPixmap(QRectF(r.center().x() - shown.width() / 2, r.center().y() - shown.height() / 2,
                            shown.width(), shown.height()),
                     square, QRectF(square.rect()));
        q.end();
        m_rounded = rounded;
        m_roundedKey = roundedKey;
    }
    p.drawPixmap(QPointF(0, 0), m_rounded);
    if (m_bordered)
        Theme::strokeInside(p, r, m_radius, Theme::hairline());
}
