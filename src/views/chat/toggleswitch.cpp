/*
 * A checkable switch drawn as a 38 by 22 rounded track. Its round knob sits at the right when
 * checked and at the left otherwise.
 */
#include "views/chat/toggleswitch.h"

#include "views/shared/theme.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent) : TWAbstractButton(parent, Role::Choice)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

QSize ToggleSwitch::sizeHint() const
{
    return QSize(38, 22);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track keeps its 38 by 22 size and is centred vertically whatever the widget height; the
    // half-pixel inset keeps antialiased edges crisp.
    const QRectF track = QRectF(0, (height() - 22) / 2.0, 38, 22).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? Theme::accent().color() : Theme::hairlineStrong().color());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    // The knob is 4 less than the track height, leaving 2 on each side. For example, the inset
    // track is 21 high, so the knob is 17, and when checked it starts at 37.5 - 2 - 17 = 18.5.
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    p.setBrush(Theme::paper().color());
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    paintFocusRing(p, track, track.height() / 2);
}
