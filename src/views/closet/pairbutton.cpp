#include "views/closet/pairbutton.h"

#include "views/shared/garmentmini.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace itemdetailparts {

namespace {

constexpr qreal pairSide = 72;
constexpr qreal pairRadius = Theme::Radius::small;

} // namespace

PairButton::PairButton(GarmentPtr garment, PhotoThumbnails *thumbnails, QWidget *parent)
    : TWAbstractButton(parent), m_garment(std::move(garment)),
      m_thumbnails(thumbnails ? thumbnails : &PhotoThumbnails::shared())
{
    setObjectName(QStringLiteral("pairing"));
    setAccessibleName(m_garment->name());
    setToolTip(plainToolTip(m_garment->name()));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_thumbnails, &PhotoThumbnails::ready, this, qOverload<>(&QWidget::update));
}

QSize PairButton::sizeHint() const
{
    return garmentmini::size(pairSide).toSize() + QSize(0, 1);
}

void PairButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (isDown())
        p.setOpacity(0.8);
    garmentmini::paint(p, QRectF(rect()), *m_garment, pairSide, m_thumbnails);
    p.setOpacity(1);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, QRectF((width() - pairSide) / 2, 0, pairSide, pairSide), pairRadius);
}

} // namespace itemdetailparts
