/*
 * Draws a capsule button with an optional leading symbol. The capsule is either translucent
 * surface with a strong hairline, or filled with a tint that moves away from its label's colour
 * under the pointer and when pressed. Each setter compares against the stored value and returns
 * early when nothing changed. Otherwise it keeps the tooltip in step and asks for both relayout
 * and repaint. sizeHint and paintEvent both read the same font and the same possibly elided label,
 * so the measured width matches the drawn one. The painted label is cached as static text and
 * rebuilt only when its text or font changes.
 */
#include "views/shared/glassbutton.h"

#include "views/shared/contrast.h"
#include "views/shared/icons.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
// Normal size uses body text with large horizontal and small vertical padding; the small set below
// swaps in label text and tighter padding, chosen by m_small everywhere size or font is decided.
constexpr Theme::TextStyle labelStyle = Theme::Text::body;
constexpr int padX = Theme::Space::l;
constexpr int padY = Theme::Space::s;
constexpr Theme::TextStyle smallLabelStyle = Theme::Text::label;
constexpr int smallPadX = Theme::Space::m;
constexpr int smallPadY = Theme::Space::xs;
// Space between symbol and label, counted both in symbolWidth for the size hint and in the centred
// layout of paintEvent.
constexpr int symbolGap = Theme::Space::xsPlus;
// How much further from its label a prominent fill moves under the pointer
// and while pressed (percent, as QColor::lighter and darker take it).
constexpr int hoverShift = 106;
// Pressed moves further than hover: 112 is a 12 percent step against hover's 6.
constexpr int downShift = 112;
} // namespace

GlassButton::GlassButton(const QString &label, QWidget *parent) : TWAbstractButton(parent), m_label(label)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleText(label));
    // A fixed policy makes the widget exactly its size hint, so label width, symbol and size mode
    // alone decide how wide it is.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

GlassButton::GlassButton(const QString &label, const ThemeColor &tint, QWidget *parent)
    : GlassButton(label, parent)
{
    // The delegating constructor has already run; the tint is stored directly because nothing has
    // been painted yet.
    m_tint = tint;
}

void GlassButton::setTint(const ThemeColor &tint)
{
    m_tint = tint;
    update();
}

void GlassButton::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(accessibleText(label));
    // The tooltip is resynced before relayout because whether the label is cut depends on the new
    // text.
    syncLabelToolTip();
    updateGeometry();
    update();
}

void GlassButton::setMaximumLabelWidth(int pixels)
{
    if (pixels == m_maximumLabelWidth)
        return;
    m_maximumLabelWidth = pixels;
    syncLabelToolTip();
    updateGeometry();
    update();
}

QFont GlassButton::labelFont() const
{
    // The font depends on m_small, which is why setSmall must also resync the tooltip and
    // geometry.
    return Theme::font(m_small ? smallLabelStyle : labelStyle, QFont::DemiBold);
}

QString GlassButton::shownLabel() const
{
    // Zero or any negative width means no limit.
    if (m_maximumLabelWidth <= 0)
        return m_label;
    // Read only as far as the width shows: a label may name a long lens.
    return elidedLine(m_label, labelFont(), m_maximumLabelWidth);
}

// With no maximum width the tooltip is left alone, so one set from outside survives; with a limit,
// an uncut label clears it.
void GlassButton::syncLabelToolTip()
{
    // Only a cut label carries its whole text as the tooltip.
    if (m_maximumLabelWidth > 0)
        setToolTip(shownLabel() != m_label ? plainToolTip(m_label) : QString());
}

QColor GlassButton::prominentLabel(const QColor &tint)
{
    return contrast::textOn(tint);
}

QColor GlassButton::prominentFill(const QColor &tint, bool hover, bool down)
{
    if (!hover && !down)
        return tint;
    // Worked case: when the tint's label is the onAccent colour, hover gives tint.darker(106) and
    // press tint.darker(112); any other label gives lighter with the same factors.
    const int shift = down ? downShift : hoverShift;
    // Away from the label: a light label gets a darker fill, a dark one a lighter.
    const bool paperLabel = prominentLabel(tint) == Theme::onAccent().color();
    return paperLabel ? tint.darker(shift) : tint.lighter(shift);
}

void GlassButton::setSymbol(const QString &systemName)
{
    if (systemName == m_symbol)
        return;
    m_symbol = systemName;
    // A symbol adds width to the size hint, so geometry is refreshed as well as paint.
    updateGeometry();
    update();
}

void GlassButton::setSmall(bool small)
{
    if (small == m_small)
        return;
    m_small = small;
    syncLabelToolTip();
    updateGeometry();
    update();
}

namespace {
int symbolWidth(const QString &symbol, qreal points)
{
    // Width of the symbol is the icon side, ceil(points × iconScale), plus symbolGap; an empty
    // symbol adds nothing.
    return symbol.isEmpty() ? 0 : qCeil(points * Theme::iconScale) + symbolGap;
}
} // namespace

QSize GlassButton::sizeHint() const
{
    const qreal points = (m_small ? smallLabelStyle : labelStyle).points;
    const QFontMetrics fm(labelFont());
    // Height is the font's line height plus the vertical padding above and below.
    const int height = fm.height() + 2 * (m_small ? smallPadY : padY);
    // A symbol alone sits in a circle.
    if (m_label.isEmpty() && !m_symbol.isEmpty())
        return QSize(height, height);
    // Width sums symbol, the advance of the shown (possibly elided) label and padding on both
    // sides.
    return QSize(symbolWidth(m_symbol, points) + fm.horizontalAdvance(shownLabel()) +
                     2 * (m_small ? smallPadX : padX),
                 height);
}

void GlassButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so one-pixel strokes fall on pixel centres instead of straddling them.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as radius turns both ends into semicircles.
    const qreal radius = r.height() / 2;
    QColor fill;
    QColor label;
    if (m_tint) {
        fill = prominentFill(m_tint->color(), underMouse(), isDown());
        label = prominentLabel(m_tint->color());
    } else {
        // Plain buttons: ink tint when pressed, else surface at 0.95 under the pointer and 0.75 at
        // rest.
        fill = isDown() ? Theme::inkTint().color() : Theme::surface().at(underMouse() ? 0.95 : 0.75);
        // The danger colour applies only to plain buttons; a tinted one always takes its label
        // from the tint's contrast.
        label = isDestructive() ? Theme::danger().color() : Theme::text().color();
    }
    // Half opacity applies to everything painted after it, shadow and label included.
    if (!isEnabled())
        p.setOpacity(0.5);
    Theme::paintSoftShadow(p, r, radius);
    Theme::fillRounded(p, r, radius, fill);
    Theme::strokeInside(p, r, radius, m_tint ? Theme::hairline().color() : Theme::hairlineStrong().color());
    paintFocusRing(p, r, radius, fill);
    const qreal points = (m_small ? smallLabelStyle : labelStyle).points;
    const QFont font = labelFont();
    p.setPen(label);
    p.setFont(font);
    // The label is laid out once and drawn from there on every paint.
    const QString shown = shownLabel();
    // Setters never clear the cache; this comparison is what notices a new label, width limit or
    // size mode.
    if (m_labelText.text() != shown || m_labelFont != font) {
        m_labelText = preparedPlainText(shown, font);
        m_labelFont = font;
    }
    const QSizeF labelSize = m_labelText.size();
    const qreal labelTop = r.top() + (r.height() - labelSize.height()) / 2;
    if (m_symbol.isEmpty()) {
        p.drawStaticText(QPointF(r.left() + (r.width() - labelSize.width()) / 2, labelTop), m_labelText);
        return;
    }
    // Symbol and label centred together.
    const qreal symbolSide = points * Theme::iconScale;
    // Symbol without label: only the symbol, centred in the circle that sizeHint made square.
    if (m_label.isEmpty()) {
        Icons::paint(
            p, m_symbol,
            QRectF(r.center().x() - symbolSide / 2, r.center().y() - symbolSide / 2, symbolSide, symbolSide),
            points, label);
        return;
    }
    // Left edge that centres symbol, gap and label as one group, for instance a group of 16 + 6 +
    // 50 = 72 in a rectangle centred at x 50 starts at 14.
    const qreal left = r.center().x() - (symbolSide + symbolGap + labelSize.width()) / 2;
    Icons::paint(p, m_symbol, QRectF(left, r.center().y() - symbolSide / 2, symbolSide, symbolSide), points,
                 label);
    // Set again before the label so its colour does not depend on painter state after
    // Icons::paint.
    p.setPen(label);
    p.drawStaticText(QPointF(left + symbolSide + symbolGap, labelTop), m_labelText);
}
