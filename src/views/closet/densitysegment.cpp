/*
 * A checkable segment button that paints a density's icon and then its label. The shared segment
 * painting draws the background for the checked, hover or plain state and returns the ink used for
 * both.
 */
#include "views/closet/densitysegment.h"

#include "views/shared/icons.h"
#include "views/shared/segmentpaint.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal iconPoints = 11;
constexpr int padX = Theme::Space::sPlus;
constexpr int padY = Theme::Space::xsPlus;
constexpr int iconGap = Theme::Space::xsPlus;
} // namespace

DensitySegment::DensitySegment(Density density, QWidget *parent)
    : TWAbstractButton(parent, Role::Choice), m_density(density)
{
    setObjectName(QStringLiteral("density") + density::label(density));
    setText(density::label(density));
    setAccessibleName(density::label(density));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(Theme::Text::label));
}

QSize DensitySegment::sizeHint() const
{
    const QFontMetrics fm(font());
    // The icon side is scaled by Theme::iconScale and rounded up, so the hint never clips it. The
    // height is the taller of the text and the icon, plus padding.
    const int icon = qCeil(iconPoints * Theme::iconScale);
    return QSize(padX * 2 + icon + iconGap + fm.horizontalAdvance(text()),
                 qMax(fm.height(), icon) + 2 * padY);
}

void DensitySegment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor ink = segmentpaint::paintSegment(p, *this);
    const qreal icon = iconPoints * Theme::iconScale;
    // The icon is centred vertically at the left padding. The text takes the width from the icon's
    // right edge plus the gap to the button's edge.
    const QRectF iconRect(padX, (height() - icon) / 2, icon, icon);
    Icons::paint(p, density::symbol(m_density), iconRect, iconPoints, ink);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(iconRect.right() + iconGap, 0, width() - iconRect.right() - iconGap, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}
