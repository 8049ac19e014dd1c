/*
 * A checkable segment button for the match picker that sizes itself to its label plus fixed
 * padding and paints through the shared segment painter.
 */
#include "views/closet/matchsegment.h"

#include "views/shared/segmentpaint.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr int padX = Theme::Space::m;
constexpr int padY = Theme::Space::xsPlus;
} // namespace

MatchSegment::MatchSegment(const QString &label, QWidget *parent) : TWAbstractButton(parent, Role::Choice)
{
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(Theme::Text::label));
}

QSize MatchSegment::sizeHint() const
{
    const QFontMetrics fm(font());
    // Width is the label's advance plus padX on each side; height is the font's line height plus
    // padY above and below.
    return QSize(2 * padX + fm.horizontalAdvance(text()), fm.height() + 2 * padY);
}

void MatchSegment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // paintSegment draws the segment's background and hands back what the label is drawn with.
    p.setPen(segmentpaint::paintSegment(p, *this));
    p.setFont(font());
    p.drawText(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Qt::AlignCenter, text());
}
