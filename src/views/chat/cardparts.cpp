#include "views/chat/cardparts.h"

#include "views/chat/linkopener.h"
#include "views/shared/focusring.h"
#include "views/shared/textblock.h"

#include <QKeyEvent>
#include <QPainter>

namespace cardparts {

QRectF surfaceRect(const QWidget &widget)
{
    return QRectF(widget.rect()).adjusted(0, 0, 0, -shadowRoom);
}

void paintRaised(QPainter &painter, const QRectF &rect, const QColor &fill, qreal radius)
{
    Theme::paintRaisedSurface(painter, rect, fill, radius);
}

void paintFlat(QPainter &painter, const QRectF &rect, const QColor &fill, qreal radius, const QColor &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(Theme::roundedRect(rect, radius));
    painter.restore();
    Theme::strokeInside(painter, rect, radius, border);
}

TextBlock *text(const QString &text, const Theme::TextStyle &style, QFont::Weight weight,
                const ThemeColor &color, QWidget *parent)
{
    return new TextBlock(text, Theme::font(style, weight), color, parent);
}

TextBlock *capsLine(const QString &text, const Theme::TextStyle &style, QFont::Weight weight,
                    qreal letterSpacing, const ThemeColor &color, QWidget *parent)
{
    QFont font = Theme::font(style, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    auto *block = new TextBlock(text.toUpper(), font, color, parent);
    block->setSingleLine(true);
    return block;
}

TextBlock *paragraph(const QString &text, const Theme::TextStyle &style, const ThemeColor &color,
                     qreal lineSpacing, int maximumLines, QWidget *parent)
{
    auto *block = new TextBlock(text, Theme::font(style), color, parent);
    block->setExtraLineSpacing(lineSpacing);
    block->setMaximumLines(maximumLines);
    return block;
}

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// --- TextLinkButton ---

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

// --- RowButton ---

RowButton::RowButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void RowButton::adopt(QWidget *child)
{
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget *grandchild : child->findChildren<QWidget *>())
        grandchild->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RowButton::openLink(const QUrl &url)
{
    if (!linkopener::open(url))
        Q_EMIT linkNotOpened();
}

QRectF RowButton::faceRect() const
{
    return m_raised ? surfaceRect(*this) : QRectF(rect());
}

void RowButton::paintFace(QPainter &) {}

void RowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFace(p);
    const QRectF face = faceRect();
    // A faint wash under the pointer and while pressed.
    if (isDown() || m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::text().at(isDown() ? 0.07 : 0.035));
        p.drawPath(Theme::roundedRect(face, m_radius));
    }
    if (focusring::shows(this))
        Theme::paintFocusRing(p, face, m_radius);
}

void RowButton::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event->key()) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RowButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace cardparts
