/*
 * A clickable suggestion drawn as a round-ended glass capsule with centred demi-bold body text.
 * sizeHint measures the same font that paintEvent draws with, so the capsule fits its label.
 */
#include "views/chat/suggestionchip.h"

#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int chipPadAcross = Theme::Space::m;
constexpr int chipPadUpDown = Theme::Space::s;
} // namespace

SuggestionChip::SuggestionChip(const QString &text, QWidget *parent) : TWAbstractButton(parent)
{
    setObjectName(QStringLiteral("chatSuggestion"));
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
}

QSize SuggestionChip::sizeHint() const
{
    const QFontMetrics fm(Theme::font(Theme::Text::body, QFont::DemiBold));
    // Width is the text advance, plus the across padding on both sides, plus one spare pixel;
    // height is the font's line height plus padding above and below.
    return QSize(fm.horizontalAdvance(text()) + 2 * chipPadAcross + 1, fm.height() + 2 * chipPadUpDown);
}

void SuggestionChip::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void SuggestionChip::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void SuggestionChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as radius makes the ends fully round. The last argument is 1 while hovered
    // or held down and 0 otherwise; m_hover changes only in the enter and leave events.
    Theme::paintGlass(p, capsule, capsule.height() / 2, QColor(), m_hover || isDown() ? 1 : 0);
    p.setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    p.setPen(Theme::textSecondary().color());
    p.drawText(rect(), Qt::AlignCenter, text());
    paintFocusRing(p, capsule, capsule.height() / 2);
}
