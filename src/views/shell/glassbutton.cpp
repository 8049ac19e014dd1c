/*
 * A pill-shaped button painted by hand, showing a label, a symbol before the label, or a symbol
 * alone in a square. The fill is the tint when one is given, else a translucent surface.
 * Destructive only turns the label red on an untinted button. Setters ignore an unchanged value,
 * and the two that change the size call updateGeometry so the fixed size policy reads the new
 * hint. Enter and leave events keep the hover flag that the paint reads.
 */
#include "views/shell/glassbutton.h"

#include "views/shared/icons.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr qreal labelPoints = 13;
constexpr int padX = 16;
constexpr int padY = 8;
constexpr qreal symbolPoints = 13;
constexpr int symbolGap = 6;

// The symbol's side in pixels. sizeHint rounds it up; paintEvent uses it exact.
qreal symbolSide()
{
    return symbolPoints * Theme::iconScale;
}
} // namespace

GlassButton::GlassButton(const QString &label, QWidget *parent) : QAbstractButton(parent), m_label(label)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// With a tint the fill is the tint and the label is onAccent, so setDestructive no longer shows.
GlassButton::GlassButton(const QString &label, const ThemeColor &tint, QWidget *parent)
    : GlassButton(label, parent)
{
    m_tint = tint;
}

void GlassButton::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void GlassButton::setSymbol(const QString &systemName)
{
    if (systemName == m_symbol)
        return;
    m_symbol = systemName;
    updateGeometry();
    update();
}

void GlassButton::setDestructive(bool destructive)
{
    if (destructive == m_destructive)
        return;
    m_destructive = destructive;
    // Colour only: the size stays, so no updateGeometry.
    update();
}

// The height is the font height plus 2 × 8; a font 16 high gives 32. A symbol with no label gives
// a 32 × 32 square. Otherwise the width is the text advance, plus the rounded symbol side and 6
// when there is a symbol, plus 32.
QSize GlassButton::sizeHint() const
{
    const QFontMetrics fm(Theme::font(labelPoints, QFont::DemiBold));
    const int height = fm.height() + 2 * padY;
    if (m_label.isEmpty() && !m_symbol.isEmpty())
        return QSize(height, height);
    const int symbol = m_symbol.isEmpty() ? 0 : qCeil(symbolSide()) + symbolGap;
    return QSize(fm.horizontalAdvance(m_label) + symbol + 2 * padX, height);
}

// Return and Enter click at once; every other key, Space included, goes to QAbstractButton.
void GlassButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GlassButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlassButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GlassButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel strokes on pixel centres; a radius of half the
    // height makes the ends round.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    QColor fill;
    QColor label;
    if (m_tint) {
        fill = isDown() ? Theme::accentPressed().color() : m_tint->color();
        // Hover lightens the fill by 6%, only while the button is not held down.
        if (m_hover && !isDown())
            fill = fill.lighter(106);
        label = Theme::onAccent().color();
    } else {
        fill = isDown() ? Theme::inkTint().color() : Theme::surface().at(m_hover ? 0.95 : 0.75);
        label = m_destructive ? Theme::danger().color() : Theme::text().color();
    }
    // Everything after this, shadow included, is drawn at half opacity when disabled.
    if (!isEnabled())
        p.setOpacity(0.5);
    Theme::paintSoftShadow(p, r, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(Theme::roundedRect(r, radius));
    Theme::strokeInside(p, r, radius, m_tint ? Theme::hairline().color() : Theme::hairlineStrong().color());
    // The focus ring, 1.5 wide, goes over the hairline.
    if (hasFocus())
        Theme::strokeInside(p, r, radius, Theme::accentDeep().color(), 1.5);
    if (m_symbol.isEmpty()) {
        p.setPen(label);
        p.setFont(Theme::font(labelPoints, QFont::DemiBold));
        p.drawText(r, Qt::AlignCenter, m_label);
        return;
    }
    const qreal side = symbolSide();
    if (m_label.isEmpty()) {
        Icons::paint(p, m_symbol, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
                     symbolPoints, label);
        return;
    }
    // The symbol, the gap and the text are centred as one group. With a centre x of 60, a side of
    // 13 and text 40 wide, left = 60 − (13 + 6 + 40)/2 = 30.5, and the text starts at 49.5.
    const QFont font = Theme::font(labelPoints, QFont::DemiBold);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(m_label);
    const qreal left = r.center().x() - (side + symbolGap + textWidth) / 2;
    Icons::paint(p, m_symbol, QRectF(left, r.center().y() - side / 2, side, side), symbolPoints, label);
    p.setPen(label);
    p.setFont(font);
    p.drawText(QRectF(left + side + symbolGap, r.top(), textWidth + 1, r.height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_label);
}
