/*
 * A fixed-size round button that removes one tag. It paints a cross, with a hairline-coloured disc
 * behind it while hovered or pressed, and its accessible name and tooltip name the tag.
 */
#include "views/closet/removetagbutton.h"

#include "views/shared/icons.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace itemdetailparts {

namespace {
constexpr qreal removePoints = 10;
} // namespace

RemoveTagButton::RemoveTagButton(const QString &tag, QWidget *parent) : TWAbstractButton(parent), m_tag(tag)
{
    setObjectName(QStringLiteral("removeTag"));
    setAccessibleName(QStringLiteral("Remove ") + tag);
    setToolTip(plainToolTip(QStringLiteral("Remove ") + tag));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(removeSide, removeSide);
}

QSize RemoveTagButton::sizeHint() const
{
    return QSize(removeSide, removeSide);
}

void RemoveTagButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // Only hovering changes the cross's colour; a press without hover shows the disc behind a
    // faint cross.
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::hairline().color());
        p.drawEllipse(r);
    }
    Icons::paint(p, QStringLiteral("xmark"), r, removePoints,
                 (underMouse() ? Theme::textSecondary() : Theme::textFaint()).color());
    // A radius of half the height makes the focus ring a circle around the square button.
    paintFocusRing(p, r, r.height() / 2);
}

} // namespace itemdetailparts
