#include "views/shared/photothumbnails.h"

#include "model/photodecode.h"
#include "views/shared/theme.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

namespace {
// Enough for a few screens of tiles at 2x (cost in KiB).
constexpr int CacheKiB = 96 * 1024;
} // namespace

PhotoThumbnails::PhotoThumbnails(ImageStore store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
    m_cache.setMaxCost(CacheKiB);
}

PhotoThumbnails::~PhotoThumbnails()
{
    waitForIdle();
}

PhotoThumbnails &PhotoThumbnails::shared()
{
    static PhotoThumbnails *thumbnails = new PhotoThumbnails(ImageStore(), QCoreApplication::instance());
    return *thumbnails;
}

PhotoThumbnails::CacheKey PhotoThumbnails::CacheKey::of(const Key &key)
{
    // Fractions are kept to a hundredth: closer than that paints the same.
    const auto hundredths = [](qreal n) { return qRound(n * 100); };
    CacheKey k;
    k.name = key.name;
    k.pixelSide = key.pixelSide;
    k.pixelRadius = hundredths(key.pixelRadius);
    k.hasBorder = key.border.isValid();
    k.border = k.hasBorder ? key.border.rgba() : 0;
    k.borderWidth = hundredths(key.borderWidth);
    k.devicePixelRatio = hundredths(key.devicePixelRatio);
    return k;
}

PhotoThumbnails::State PhotoThumbnails::lookup(const Key &key, QPixmap *pixmap)
{
    if (key.pixelSide <= 0)
        return State::Unavailable;
    // Only a valid, readable photo is ever kept, so a hit needs no checks.
    const CacheKey k = CacheKey::of(key);
    if (QPixmap *cached = m_cache.object(k)) {
        if (pixmap)
            *pixmap = *cached;
        return State::Ready;
    }
    if (!ImageStore::isValidName(key.name) || m_unreadable.contains(key.name))
        return State::Unavailable;
    if (m_pending.contains(k))
        return State::Loading;
    const std::optional<QString> path = m_store.pathFor(key.name);
    if (!path)
        return State::Unavailable;

    m_pending.insert(k);
    ++m_running;
    // The result always comes back through the event loop, never inside the
    // paint that asked for it, even when the decode ends at once.
    QThreadPool::globalInstance()->start([this, path = *path, key, k] {
        const QImage image = decode(path, key);
        QMetaObject::invokeMethod(
            this, [this, k, image, dpr = key.devicePixelRatio] { land(k, image, dpr); },
            Qt::QueuedConnection);
    });
    return State::Loading;
}

void PhotoThumbnails::land(const CacheKey &key, const QImage &image, qreal dpr)
{
    --m_running;
    m_pending.remove(key);
    if (image.isNull()) {
        m_unreadable.insert(key.name);
    } else {
        auto *pixmap = new QPixmap(QPixmap::fromImage(image));
        pixmap->setDevicePixelRatio(dpr);
        m_cache.insert(key, pixmap, int(qMax<qint64>(1, qint64(image.sizeInBytes()) / 1024)));
    }
    Q_EMIT ready(key.name);
}

void PhotoThumbnails::waitForIdle()
{
    // While the application closes, posted events are no longer delivered
    // and pumping would spin for ever. The application has waited for the
    // pool's jobs by then (and let the pool go); their answers go with this
    // object.
    if (QCoreApplication::closingDown())
        return;
    // Continuations run on this object's thread: pump events until all landed.
    while (m_running > 0) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
}

QImage PhotoThumbnails::decode(const QString &path, const Key &key)
{
    // The photo reader's limits and colours, as for every photo read.
    const int side = key.pixelSide;
    const QImage image = photodecode::decodeFileCovering(path, side);
    if (image.isNull())
        return {};

    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target(0, 0, side, side);
    painter.setClipPath(Theme::roundedRect(target, key.pixelRadius));
    // Centre crop of the largest square the image holds, drawn to fill.
    const int crop = qMin(image.width(), image.height());
    const QRect source((image.width() - crop) / 2, (image.height() - crop) / 2, crop, crop);
    painter.drawImage(target, image, source);
    painter.setClipping(false);
    if (key.border.isValid())
        Theme::strokeInside(painter, target, key.pixelRadius, key.border, key.borderWidth);
    painter.end();
    return out;
}
