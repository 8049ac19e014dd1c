#pragma once

#include "model/imagestore.h"

#include <QCache>
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QSet>

// Stored photos made ready to paint: decoded at the size shown, off the GUI
// thread, cropped to a square, rounded and bordered, and kept in a bounded
// cache. Painting only ever looks up; a miss starts one decode and ready()
// says when to paint again. Used on the GUI thread.
class PhotoThumbnails : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Loading, Unavailable };

    struct Key
    {
        QString name;      // the photo store's file name
        int pixelSide = 0; // device pixels
        qreal pixelRadius = 0;
        QColor border;              // the hairline drawn inside the edge, or invalid for none
        qreal borderWidth = 1;      // device pixels
        qreal devicePixelRatio = 1; // of the screen the pixmap is painted on
    };

    explicit PhotoThumbnails(ImageStore store, QObject *parent = nullptr);
    ~PhotoThumbnails() override;

    // The application's photos.
    static PhotoThumbnails &shared();

    const ImageStore &store() const { return m_store; }

    // The thumbnail when cached; otherwise Loading (a decode is under way)
    // or Unavailable (no such photo, or it cannot be read).
    State lookup(const Key &key, QPixmap *pixmap);

    // Decodes a photo file at a square side (device pixels), scaled to fill
    // and centred, never enlarged, rounded and bordered. Any thread. The
    // file is read within the photo reader's limits (photodecode.h), as
    // photos from outside are (the message box's waiting photos).
    static QImage decode(const QString &path, const Key &key);

    // Waits for every decode under way (tests, benchmarks, shutdown).
    void waitForIdle();

Q_SIGNALS:
    void ready(const QString &name);

private:
    // A key as the cache holds it: the photo's name and whole numbers, so a
    // lookup while painting builds no text.
    struct CacheKey
    {
        QString name;
        int pixelSide = 0;
        int pixelRadius = 0; // hundredths of a device pixel
        QRgb border = 0;
        bool hasBorder = false;
        int borderWidth = 0;      // hundredths of a device pixel
        int devicePixelRatio = 0; // hundredths

        static CacheKey of(const Key &key);
        friend bool operator==(const CacheKey &, const CacheKey &) = default;
        friend size_t qHash(const CacheKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.name, key.pixelSide, key.pixelRadius, key.border, key.hasBorder,
                              key.borderWidth, key.devicePixelRatio);
        }
    };

    void land(const CacheKey &key, const QImage &image, qreal dpr);

    ImageStore m_store;
    QCache<CacheKey, QPixmap> m_cache;
    QSet<CacheKey> m_pending;
    QSet<QString> m_unreadable;
    int m_running = 0;
};
