/*
 * Draws a capsule text button on glass. Its size follows the text plus fixed padding, hovering is
 * tracked so the glass can be lit, and pressing tints the glass.
 */
#include "views/lens/examplechip.h"

#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal chipPadAcross = Theme::Space::mPlus;
constexpr qreal chipPadUpDown = Theme::Space::s;
} // namespace

ExampleChip::ExampleChip(const QString &text, QWidget *parent) : TWAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ExampleChip::sizeHint() const
{
    const QFontMetricsF fm(font());
    // The text's width plus padding on both sides, rounded up, so the text is never clipped.
    return QSize(qCeil(fm.horizontalAdvance(text()) + 2 * chipPadAcross),
                 qCeil(fm.height() + 2 * chipPadUpDown));
}

void ExampleChip::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    TWAbstractButton::enterEvent(event);
}

void ExampleChip::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    TWAbstractButton::leaveEvent(event);
}

void ExampleChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the edges in by half a pixel keeps a one-pixel stroke on whole pixels instead of
    // blurred across two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height turns the rounded rectangle into a capsule.
    const qreal radius = r.height() / 2;
    // The pressed state adds the ink tint; hovering passes 1 instead of 0 for the glass's hover
    // level.
    Theme::paintGlass(p, r, radius, isDown() ? Theme::inkTint().color() : QColor(), m_hover ? 1 : 0);
    paintFocusRing(p, r, radius);
    p.setPen(Theme::textSecondary().color());
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, text());
}
