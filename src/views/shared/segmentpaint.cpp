#include "views/shared/segmentpaint.h"

#include "views/shared/focusring.h"
#include "views/shared/theme.h"

#include <QAbstractButton>
#include <QPainter>

namespace segmentpaint {

QColor paintSegment(QPainter &p, const QAbstractButton &segment)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(segment.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    if (segment.isChecked() || segment.underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(segment.isChecked() ? Theme::ink().color() : Theme::inkTint().color());
        p.drawPath(Theme::roundedRect(r, radius));
    }
    if (focusring::shows(&segment))
        Theme::paintFocusRing(p, r, radius);
    return segment.isChecked() ? Theme::paper().color() : Theme::text().color();
}

void paintTrack(QPainter &p, const QWidget &picker)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(picker.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Theme::paintGlass(p, r, r.height() / 2);
}

} // namespace segmentpaint
