#include "views/chat/textlinkbutton.h"

#include "views/chat/cardparts.h"
#include "views/shared/focusring.h"

#include <QKeyEvent>
#include <QPainter>

namespace cardparts {

namespace {
constexpr int linkPadAcross = Theme::Space::xs;
constexpr int linkPadUpDown = Theme::Space::xs;
} // namespace

TextLinkButton::TextLinkButton(const QString &label, const Theme::TextStyle &style, const ThemeColor &color,
                               QWidget *parent)
    : QAbstractButton(parent), m_label(label), m_colour(color)
{
    setFont(Theme::font(style, QFont::Bold));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextLinkButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(m_label) + 2 * linkPadAcross, fm.height() + 2 * linkPadUpDown);
}

void TextLinkButton::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event->key()) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TextLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.7);
    p.setFont(font());
    p.setPen(m_colour.color());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    if (focusring::shows(this)) {
        p.setOpacity(1);
        Theme::paintFocusRing(p, QRectF(rect()), Theme::Radius::small);
    }
}

} // namespace cardparts
