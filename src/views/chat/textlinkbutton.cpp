/*
 * A fixed-size button that is only its bold label in a given theme colour. The font is set on the
 * widget once, in the constructor, and both the size hint and the painting read it from there.
 */
#include "views/chat/textlinkbutton.h"

#include "views/chat/cardparts.h"

#include <QKeyEvent>
#include <QPainter>

namespace cardparts {

namespace {
constexpr int linkPadAcross = Theme::Space::xs;
constexpr int linkPadUpDown = Theme::Space::xs;
} // namespace

TextLinkButton::TextLinkButton(const QString &label, const Theme::TextStyle &style, const ThemeColor &color,
                               QWidget *parent)
    : TWAbstractButton(parent), m_label(label), m_colour(color)
{
    setFont(Theme::font(style, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextLinkButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // The hint reads the widget font, so a later setFont changes the measured size and the drawn
    // text together.
    return QSize(fm.horizontalAdvance(m_label) + 2 * linkPadAcross, fm.height() + 2 * linkPadUpDown);
}

void TextLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // While held down the text draws at 70% opacity. Opacity goes back to 1 before the focus ring,
    // so the ring is never dimmed.
    if (isDown())
        p.setOpacity(0.7);
    p.setFont(font());
    p.setPen(m_colour.color());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    p.setOpacity(1);
    paintFocusRing(p, QRectF(rect()), Theme::Radius::small);
}

} // namespace cardparts
