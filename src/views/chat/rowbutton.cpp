/*
 * The base for clickable card rows. Subclasses lay out child widgets, adopt them so clicks reach
 * the button, and may paint a face. The base then draws the hover or press wash and the focus ring
 * over that face, inside the same rounded outline.
 */
#include "views/chat/rowbutton.h"

#include "views/chat/cardparts.h"
#include "views/chat/linkopener.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace cardparts {

RowButton::RowButton(QWidget *parent) : TWAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void RowButton::adopt(QWidget *child)
{
    // Marks the child and every descendant it has now; widgets added to it afterwards are not
    // marked.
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
    // A raised row keeps its shadow's room out of the face; a flat row uses its whole rect.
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
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        // The text colour at 7% opacity while pressed and at 3.5% under the pointer.
        p.setBrush(Theme::text().at(isDown() ? 0.07 : 0.035));
        p.drawPath(Theme::roundedRect(face, m_radius));
    }
    paintFocusRing(p, face, m_radius);
}

} // namespace cardparts
