/*
 * Draws a user message's photos as a right-aligned strip of rounded squares, each fetched from the
 * thumbnail cache by a key built from the name, the screen's device pixel ratio and the theme's
 * hairline. The constructor keeps only names whose stored file exists. Each paint looks every kept
 * name up: it draws the ready pixmap, draws a placeholder while the photo loads, or drops the name
 * when the cache reports it unavailable. Dropping a name shrinks the size hint, and the parent row
 * is told its height may have changed so the list lays it out again. A ready signal for a kept
 * name repaints the strip.
 */
#include "views/chat/messagephotos.h"

#include "base/countphrase.h"
#include "views/chat/messagerow.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"

#include <QFileInfo>
#include <QPainter>

namespace {

constexpr int photoGap = Theme::Space::s;
constexpr qreal photoRadius = Theme::Radius::control;

PhotoThumbnails::Key photoKey(const QString &name, qreal dpr)
{
    PhotoThumbnails::Key key;
    key.name = name;
    // Sizes are in device pixels, so at a ratio of 2 a 112-point square asks for a 224-pixel
    // thumbnail and each ratio gets its own cache entry.
    key.pixelSide = qRound(MessagePhotos::side * dpr);
    key.pixelRadius = photoRadius * dpr;
    key.border = Theme::hairline().color();
    key.borderWidth = Theme::hairlineWidth * dpr;
    key.devicePixelRatio = dpr;
    return key;
}

} // namespace

MessagePhotos::MessagePhotos(const QStringList &names, PhotoThumbnails &thumbnails, QWidget *parent)
    : QWidget(parent), m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("messagePhotos"));
    // A file already gone takes no place; one that fails to decode leaves
    // when the cache says so.
    for (const QString &name : names) {
        const std::optional<QString> path = thumbnails.store().pathFor(name);
        if (path && QFileInfo::exists(*path))
            m_names.append(name);
    }
    setAccessibleName(countPhrase(m_names.size(), QStringLiteral("photo"), QStringLiteral("photos")));
    connect(&thumbnails, &PhotoThumbnails::ready, this, [this](const QString &name) {
        if (m_names.contains(name))
            update();
    });
}

QStringList MessagePhotos::shownNames() const
{
    return m_names;
}

QSize MessagePhotos::sizeHint() const
{
    if (m_names.isEmpty())
        return QSize(0, 0);
    // The squares plus the gaps between them: three photos take 3 × (112 + gap) − gap points. With
    // no photos the strip takes no height, and MessageRow's layout then leaves no room or gap for
    // it.
    return QSize(int(m_names.size()) * (side + photoGap) - photoGap, side);
}

void MessagePhotos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = devicePixelRatioF();
    // Right-aligned, as the row is.
    qreal x = width() - sizeHint().width();
    QStringList unreadable;
    for (const QString &name : m_names) {
        const QRectF square(x, 0, side, side);
        QPixmap pixmap;
        switch (m_thumbnails.lookup(photoKey(name, dpr), &pixmap)) {
        case PhotoThumbnails::State::Ready:
            p.drawPixmap(square.topLeft(), pixmap);
            break;
        case PhotoThumbnails::State::Loading:
            p.fillPath(Theme::roundedRect(square, photoRadius), Theme::placeholder().color());
            Theme::strokeInside(p, square, photoRadius, Theme::hairline());
            break;
        case PhotoThumbnails::State::Unavailable:
            unreadable.append(name);
            break;
        }
        x += side + photoGap;
    }
    if (!unreadable.isEmpty()) {
        for (const QString &name : unreadable)
            m_names.removeAll(name);
        updateGeometry();
        update();
        if (auto *row = qobject_cast<MessageRow *>(parentWidget()))
            Q_EMIT row->heightChanged();
    }
}
