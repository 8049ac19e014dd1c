#include "views/shared/thoughtbox.h"

#include "views/shared/theme.h"

#include <QPainter>

void ThoughtBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leave the bottom point for the soft shadow.
    Theme::paintRaisedSurface(painter, QRectF(rect()).adjusted(0, 0, 0, -1), Theme::surface(),
                              Theme::Radius::card);
}
