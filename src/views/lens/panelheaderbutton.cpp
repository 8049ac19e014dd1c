/*
 * Paints a panel header button by hand: a symbol at the left, the bold title, a chevron at the
 * right that follows setOpen, and a focus ring. sizeHint takes its size from the title and the
 * font height, and the Expanding policy lets the width grow beyond it.
 */
#include "views/lens/panelheaderbutton.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr qreal headerPoints = Theme::Text::callout.points;
constexpr qreal chevronPoints = 12;
constexpr int headerGap = Theme::Space::sPlus;
constexpr int headerPad = Theme::Space::l;
} // namespace

PanelHeaderButton::PanelHeaderButton(const QString &symbol, const QString &title, QWidget *parent)
    : TWAbstractButton(parent), m_symbol(symbol)
{
    setText(title);
    setAccessibleName(title);
    setFont(Theme::font(Theme::Text::callout, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelHeaderButton::setOpen(bool open)
{
    m_open = open;
    update();
}

QSize PanelHeaderButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Example: a 100-pixel title gives a width of 100 + 3 × headerGap + 2 × headerPad, and the
    // height is one line plus padding above and below.
    return QSize(fm.horizontalAdvance(text()) + 3 * headerGap + 2 * headerPad, fm.height() + 2 * headerPad);
}

void PanelHeaderButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(headerPad, 0, -headerPad, 0);
    const qreal side = headerPoints * Theme::iconScale;
    Icons::paint(p, m_symbol, QRectF(r.left(), r.center().y() - side / 2, side, side), headerPoints,
                 Theme::accentDeep().color());
    p.setFont(font());
    p.setPen(Theme::text().color());
    // The title box starts after the symbol and a gap. At the right it leaves room for the chevron
    // and a gap, with the chevron's room counted as wide as the symbol.
    p.drawText(QRectF(r.left() + side + headerGap, r.top(), r.width() - 2 * side - 2 * headerGap, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
    const qreal chevron = chevronPoints * Theme::iconScale;
    Icons::paint(p, m_open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                 QRectF(r.right() - chevron, r.center().y() - chevron / 2, chevron, chevron), chevronPoints,
                 Theme::textMuted().color());
    // Inset 2 pixels, with a radius 2 smaller than the card's, so the ring follows the card
    // outline inside the button's edge.
    paintFocusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), Theme::Radius::card - 2);
}
