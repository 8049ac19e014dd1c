#include "views/chat/rowbutton.h"

#include "views/chat/cardparts.h"
#include "views/chat/linkopener.h"
#include "views/shared/focusring.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace cardparts {

RowButton::RowButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void RowButton::adopt(QWidget *child)
{
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget *grandchild : child->findChildren<QWidget *>())
        grandchild->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RowButton::openLink(const QUrl &url)
{
    if (!linkopener::open(url))
        Q_EMIT linkNotOpened();
}

QRectF RowButton::faceRect() const
{
    return m_raised ? surfaceRect(*this) : QRectF(rect());
}

void RowButton::paintFace(QPainter &) {}

void RowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFace(p);
    const QRectF face = faceRect();
    // A faint wash under the pointer and while pressed.
    if (isDown() || m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::text().at(isDown() ? 0.07 : 0.035));
        p.drawPath(Theme::roundedRect(face, m_radius));
    }
    if (focusring::shows(this))
        Theme::paintFocusRing(p, face, m_radius);
}

void RowButton::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event->key()) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RowButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace cardparts
