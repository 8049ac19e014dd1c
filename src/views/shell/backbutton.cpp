/*
 * Paints a round back button with a 30-pixel size hint. Its fill follows press and hover, and it
 * draws a strong hairline and a left chevron. The focus ring uses the full, uninset rectangle.
 */
#include "views/shell/backbutton.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal backSide = 30;
} // namespace

BackButton::BackButton(QWidget *parent) : TWAbstractButton(parent)
{
    setObjectName(QStringLiteral("backButton"));
    setAccessibleName(tr("Back"));
    setToolTip(tr("Back"));
    setCursor(Qt::PointingHandCursor);
}

QSize BackButton::sizeHint() const
{
    return QSize(int(backSide), int(backSide));
}

void BackButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased disc inside the widget. The outline below is
    // inset another half pixel so its stroke lies within the fill.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pressed takes priority over hover: a pressed button under the mouse shows the ink tint.
    const QColor fill = isDown()       ? Theme::inkTint().color()
                        : underMouse() ? Theme::surface().color()
                                       : Theme::background().color();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(r);
    p.setPen(QPen(Theme::hairlineStrong().color(), Theme::hairlineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    Icons::paint(p, QStringLiteral("chevron.left"), r, 13, Theme::text().color());
    paintFocusRing(p, QRectF(rect()), backSide / 2);
}
