/*
 * Draws one pending photo as a rounded square thumbnail with a remove button over its top-right
 * corner. The constructor starts decoding on a thread-pool thread; the watcher's finished handler
 * runs on the widget's thread, stores the pixmap and repaints. Until then, or when decoding gives
 * a null image, a placeholder square is painted.
 */
#include "views/chat/pendingtile.h"

#include "views/chat/pendingstrip.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/removebutton.h"
#include "views/shared/theme.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent>

PendingTile::PendingTile(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
{
    setObjectName(QStringLiteral("pendingPhoto"));
    // The widget is removeShift wider and taller than the photo square, which sits at x 0, y
    // removeShift, leaving room for the button to stick out above and to the right.
    setFixedSize(PendingStrip::side + PendingStrip::removeShift,
                 PendingStrip::side + PendingStrip::removeShift);
    m_remove = new RemoveButton(RemoveButton::Look::Solid, this);
    m_remove->move(PendingStrip::side + PendingStrip::removeShift - RemoveButton::side, 0);

    PhotoThumbnails::Key key;
    key.name = path;
    const qreal dpr = devicePixelRatioF();
    // Asked for in device pixels: side 56 at a ratio of 1.5 gives 84.
    key.pixelSide = qRound(PendingStrip::side * dpr);
    key.pixelRadius = PendingStrip::tileRadius * dpr;
    key.devicePixelRatio = dpr;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, dpr] {
        QImage image = watcher->result();
        if (!image.isNull()) {
            m_pixmap = QPixmap::fromImage(std::move(image));
            // Tagging the ratio makes drawPixmap paint it at side logical pixels.
            m_pixmap.setDevicePixelRatio(dpr);
        }
        m_loaded = true;
        update();
    });
    watcher->setFuture(QtConcurrent::run([path, key] { return PhotoThumbnails::decode(path, key); }));
}

void PendingTile::setIndex(int index)
{
    // Names count from 1: index 0 gives pendingRemove1 and "Remove photo 1".
    m_remove->setObjectName(QStringLiteral("pendingRemove%1").arg(index + 1));
    m_remove->setAccessibleName(QStringLiteral("Remove photo %1").arg(index + 1));
}

void PendingTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, PendingStrip::removeShift, PendingStrip::side, PendingStrip::side);
    // Not read yet, or not readable: the placeholder square.
    if (!m_pixmap.isNull())
        p.drawPixmap(square.topLeft(), m_pixmap);
    else
        p.fillPath(Theme::roundedRect(square, PendingStrip::tileRadius), Theme::placeholder().color());
    // The edge is drawn here rather than kept in the thumbnail: a tile
    // stays while the theme changes.
    Theme::strokeInside(p, square, PendingStrip::tileRadius, Theme::hairline());
}
