#include "views/closet/pairbutton.h"

#include "views/shared/garmentmini.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace itemdetailparts {

namespace {

constexpr qreal pairSide = 72;
constexpr qreal pairRadius = Theme::Radius::small;
// The focus ring goes round the picture, on the page, its surface line
// between the two: drawn over a photograph's edge it stood out from a pale
// cloth at 2.5:1 in dark, and no one colour stands out from every photo.
constexpr qreal ringMargin = Theme::focusRingWidth + Theme::hairlineWidth;

} // namespace

PairButton::PairButton(GarmentPtr garment, PhotoThumbnails *thumbnails, QWidget *parent)
    : TWAbstractButton(parent), m_garment(std::move(garment)),
      m_thumbnails(thumbnails ? thumbnails : &PhotoThumbnails::shared())
{
    setObjectName(QStringLiteral("pairing"));
    setAccessibleName(accessibleText(m_garment->name()));
    setToolTip(plainToolTip(m_garment->name()));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_thumbnails, &PhotoThumbnails::ready, this, qOverload<>(&QWidget::update));
}

QSize PairButton::sizeHint() const
{
    const int margin = qCeil(ringMargin);
    return garmentmini::size(pairSide).toSize() + QSize(2 * margin, 1 + margin);
}

void PairButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (isDown())
        p.setOpacity(0.8);
    const QRectF picture((width() - pairSide) / 2, ringMargin, pairSide, pairSide);
    garmentmini::paint(p, QRectF(rect()).adjusted(0, ringMargin, 0, 0), *m_garment, pairSide, m_thumbnails);
    p.setOpacity(1);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, picture.adjusted(-ringMargin, -ringMargin, ringMargin, ringMargin),
                   pairRadius + ringMargin);
}

} // namespace itemdetailparts
