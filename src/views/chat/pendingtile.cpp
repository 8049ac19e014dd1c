#include "views/chat/pendingtile.h"

#include "views/chat/pendingstrip.h"
#include "views/shared/focusring.h"
#include "views/shared/icons.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent>

namespace {
constexpr int removeSide = 18;
} // namespace

class PendingTile::RemoveButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::ink().color());
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        Icons::paint(p, QStringLiteral("xmark"), rect(), 9, Theme::paper().color());
        if (focusring::shows(this))
            Theme::paintFocusRing(p, rect(), removeSide / 2.0);
    }
};

PendingTile::PendingTile(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
{
    setObjectName(QStringLiteral("pendingPhoto"));
    setFixedSize(PendingStrip::side + PendingStrip::removeShift,
                 PendingStrip::side + PendingStrip::removeShift);
    m_remove = new RemoveButton(this);
    m_remove->setToolTip(QStringLiteral("Remove"));
    m_remove->setGeometry(PendingStrip::side + PendingStrip::removeShift - removeSide, 0, removeSide,
                          removeSide);

    PhotoThumbnails::Key key;
    key.name = path;
    const qreal dpr = devicePixelRatioF();
    key.pixelSide = qRound(PendingStrip::side * dpr);
    key.pixelRadius = PendingStrip::tileRadius * dpr;
    key.devicePixelRatio = dpr;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, dpr] {
        QImage image = watcher->result();
        if (!image.isNull()) {
            m_pixmap = QPixmap::fromImage(std::move(image));
            m_pixmap.setDevicePixelRatio(dpr);
        }
        m_loaded = true;
        update();
    });
    watcher->setFuture(QtConcurrent::run([path, key] { return PhotoThumbnails::decode(path, key); }));
}

void PendingTile::setIndex(int index)
{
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
