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

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

} // namespace

PairButton::PairButton(GarmentPtr garment, PhotoThumbnails *thumbnails, QWidget *parent)
    : QAbstractButton(parent), m_garment(std::move(garment)),
      m_thumbnails(thumbnails ? thumbnails : &PhotoThumbnails::shared())
{
    setObjectName(QStringLiteral("pairing"));
    setAccessibleName(m_garment->name());
    setToolTip(plainToolTip(m_garment->name()));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_thumbnails, &PhotoThumbnails::ready, this, qOverload<>(&QWidget::update));
}

QSize PairButton::sizeHint() const
{
    return garmentmini::size(pairSide).toSize() + QSize(0, 1);
}

void PairButton::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event->key())) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PairButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (isDown())
        p.setOpacity(0.8);
    garmentmini::paint(p, QRectF(rect()), *m_garment, pairSide, m_thumbnails);
    if (hasFocus()) {
        p.setOpacity(1);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintFocusRing(p, QRectF((width() - pairSide) / 2, 0, pairSide, pairSide), pairRadius);
    }
}

} // namespace itemdetailparts
