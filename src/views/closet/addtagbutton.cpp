/*
 * Draws the "Add tag" control as a dashed capsule holding a plus symbol and its label, sized from
 * the tag chips' font so it sits level with them. While pressed, the capsule also fills with a
 * light tint under the dashes.
 */
#include "views/closet/addtagbutton.h"

#include "views/closet/tagchip.h"
#include "views/shared/icons.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace itemdetailparts {

namespace {

constexpr qreal tagPoints = Theme::Text::body.points;
constexpr int chipGap = Theme::Space::xsPlus;
constexpr qreal dash = 3;

} // namespace

AddTagButton::AddTagButton(QWidget *parent) : TWAbstractButton(parent)
{
    setObjectName(QStringLiteral("addTagButton"));
    setAccessibleName(QStringLiteral("Add tag"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AddTagButton::sizeHint() const
{
    const QFontMetrics fm(TagChip::tagFont());
    // The symbol's side is rounded up so the hint never cuts it off; the height takes the taller
    // of the text line and the symbol, plus the padding above and below.
    const int symbol = qCeil(tagPoints * Theme::iconScale);
    return QSize(addPadX + symbol + chipGap + fm.horizontalAdvance(QStringLiteral("Add tag")) + addPadX,
                 qMax(fm.height(), symbol) + 2 * addPadY);
}

void AddTagButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the hairline dashes fall on whole pixels and are not cut by
    // the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::inkTint().color());
        p.drawPath(Theme::roundedRect(r, r.height() / 2));
    }
    QPen pen(Theme::hairlineStrong().color(), Theme::hairlineWidth);
    // Dashes and gaps of three units each.
    pen.setDashPattern({dash, dash});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(Theme::roundedRect(r, r.height() / 2));

    const QColor ink = Theme::accentDeep().color();
    const qreal symbol = tagPoints * Theme::iconScale;
    Icons::paint(p, QStringLiteral("plus"), QRectF(addPadX, (height() - symbol) / 2, symbol, symbol),
                 tagPoints, ink);
    p.setFont(TagChip::tagFont());
    p.setPen(ink);
    // The label starts after the symbol and the gap, the same offsets sizeHint adds up, so the
    // text fits the hinted width.
    p.drawText(QRectF(addPadX + symbol + chipGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Add tag"));
    // The ring follows the capsule, with a radius of half the height.
    paintFocusRing(p, QRectF(rect()), height() / 2.0);
}

} // namespace itemdetailparts
