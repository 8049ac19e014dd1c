#include "views/shared/garmenttileview.h"

#include "views/shared/garmenttile.h"
#include "views/shared/motionvalue.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal minimumTextWidth = 60;
// The widget's room around its card for the lifted shadow and the lift.
constexpr QMarginsF shadowRoom(4, garmenttile::lift, 4, 8);
} // namespace

GarmentTileView::GarmentTileView(GarmentPtr garment, bool compact, QWidget *parent)
    : QWidget(parent), m_garment(std::move(garment)), m_compact(compact),
      m_hover(new MotionValue(
          Theme::motionQuick(), [this] { update(); }, this))
{
    setObjectName(QStringLiteral("garmentTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setGarment(m_garment);
}

void GarmentTileView::setThumbnails(PhotoThumbnails *thumbnails)
{
    m_thumbnails = thumbnails;
    setGarment(m_garment);
}

PhotoThumbnails &GarmentTileView::thumbnails() const
{
    return m_thumbnails ? *m_thumbnails : PhotoThumbnails::shared();
}

void GarmentTileView::setGarment(GarmentPtr garment)
{
    m_garment = std::move(garment);
    setAccessibleName(m_garment ? m_garment->name() : QString());
    // The photo may still be decoding: paint again when it is ready.
    disconnect(m_readyConnection);
    m_readyConnection = connect(&thumbnails(), &PhotoThumbnails::ready, this, [this](const QString &name) {
        if (m_garment && m_garment->imagePath() == name)
            update();
    });
    update();
}

qreal GarmentTileView::hoverProgress() const
{
    return m_hover->value();
}

QSize GarmentTileView::sizeHint() const
{
    const garmenttile::Metrics &m = garmenttile::metrics(m_compact);
    return QSize(qCeil(2 * m.padding + m.picture + m.spacing + 2 * minimumTextWidth + shadowRoom.left() +
                       shadowRoom.right()),
                 qCeil(garmenttile::height(m_compact) + shadowRoom.top() + shadowRoom.bottom()));
}

QSize GarmentTileView::minimumSizeHint() const
{
    const garmenttile::Metrics &m = garmenttile::metrics(m_compact);
    return QSize(qCeil(2 * m.padding + m.picture + m.spacing + minimumTextWidth + shadowRoom.left() +
                       shadowRoom.right()),
                 qCeil(garmenttile::height(m_compact) + shadowRoom.top() + shadowRoom.bottom()));
}

void GarmentTileView::setHovered(bool hovered)
{
    m_hovered = hovered;
    m_hover->setTarget(hovered ? 1 : 0);
}

void GarmentTileView::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void GarmentTileView::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void GarmentTileView::paintEvent(QPaintEvent *)
{
    if (!m_garment)
        return;
    QPainter p(this);
    QRectF card = QRectF(rect()).marginsRemoved(shadowRoom);
    card.setHeight(garmenttile::height(m_compact));
    garmenttile::paint(p, card, *m_garment, m_compact, {m_hover->value(), hasFocus()}, &thumbnails());
}
