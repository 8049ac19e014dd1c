/*
 * A fixed widget, one font line tall and as wide as the dot, that paints a clay circle. The
 * circle's bottom sits tipLift above the font's baseline, measured down from the top by the
 * ascent.
 */
#include "views/closet/tipdot.h"

#include "views/shared/theme.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal tipDot = 5;
constexpr qreal tipLift = 2;
} // namespace

TipDot::TipDot(const QFont &font, QWidget *parent) : QWidget(parent), m_ascent(QFontMetricsF(font).ascent())
{
    setFixedSize(qCeil(tipDot), QFontMetrics(font).height());
}

void TipDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::clay().color());
    // Sits on the text's baseline, a little raised.
    p.drawEllipse(QRectF(0, m_ascent - tipLift - tipDot, tipDot, tipDot));
}
