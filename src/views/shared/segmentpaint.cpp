/*
 * Paints a segmented picker's glass track and each segment's capsule; the caller draws the
 * segment's symbol and label in the colour paintSegment() returns.
 */
#include "views/shared/segmentpaint.h"

#include "views/shared/contrast.h"
#include "views/shared/focusring.h"
#include "views/shared/theme.h"

#include <QAbstractButton>
#include <QPainter>

namespace segmentpaint {

QColor paintSegment(QPainter &p, const QAbstractButton &segment)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(segment.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height gives round ends: a 28-point segment is 27 points high after the inset, so
    // the radius is 13.5.
    const qreal radius = r.height() / 2;
    // An unchecked segment without the pointer keeps the surface colour and draws no fill, and its
    // focus ring is chosen against that surface.
    QColor fill = Theme::surface();
    if (segment.isChecked() || segment.underMouse()) {
        fill = segment.isChecked() ? Theme::ink().color() : Theme::inkTint().color();
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(Theme::roundedRect(r, radius));
    }
    if (focusring::shows(&segment))
        Theme::paintFocusRing(p, r, radius, contrast::ringOn(fill));
    // Paper stands on the ink fill of a checked segment; every other state uses the text colour.
    return segment.isChecked() ? Theme::paper().color() : Theme::text().color();
}

void paintTrack(QPainter &p, const QWidget &picker)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(picker.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Theme::paintGlass(p, r, r.height() / 2);
}

} // namespace segmentpaint
