/*
 * Sizes and paints a tag capsule. setText caches a size hint from sizeFor, where the text is
 * measured no wider than widestText plus padding. Painting and shownText elide the text to the
 * chip's actual width, and the tooltip then shows the whole text when it was cut. paint is static
 * and is the single drawing path, so views that draw chips themselves get the same fill, outline
 * and text colours.
 */
#include "views/shared/chip.h"

#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"
#include "views/shared/tooltiprule.h"

#include <QHelpEvent>
#include <QPainter>

namespace {
constexpr qreal padAcross = Theme::Space::m;
constexpr qreal padUpDown = Theme::Space::xsPlus;
constexpr qreal dashOn = 3;
constexpr qreal dashOff = 3;

QRectF textRect(const QRectF &chip)
{
    return chip.adjusted(padAcross, 0, -padAcross, 0);
}
} // namespace

Chip::Chip(const QString &text, std::optional<Tone> tone, bool dashed, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_dashed(dashed)
{
    setObjectName(QStringLiteral("chip"));
    setFont(chipFont());
    // As wide as its text where there is room, narrower where there is not.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setText(text);
}

void Chip::setText(const QString &text)
{
    m_text = text;
    const QSizeF s = sizeFor(text);
    // Rounded up so a fractional text width is never clipped. The result is cached so sizeHint
    // does not measure again.
    m_sizeHint = QSize(qCeil(s.width()), qCeil(s.height()));
    setAccessibleName(accessibleText(text));
    updateGeometry();
    update();
}

QColor Chip::fillColour(std::optional<Tone> tone)
{
    return tone ? tone::tint(*tone).color() : Theme::inkTint().color();
}

QColor Chip::textColour(std::optional<Tone> tone)
{
    return tone ? tone::deep(*tone).color() : Theme::textSecondary().color();
}

QFont Chip::chipFont()
{
    return Theme::font(Theme::Text::label);
}

QSizeF Chip::sizeFor(const QString &text)
{
    const QFont font = chipFont();
    return QSizeF(textWidth(text, font) + 2 * padAcross, QFontMetricsF(font).height() + 2 * padUpDown);
}

qreal Chip::textWidth(QStringView text, const QFont &font)
{
    // The result is capped at widestText, so a tag of any length asks for at most 2048 plus twice
    // padAcross.
    return qMin(lineAdvance(text, font, widestText), widestText);
}

qreal Chip::shortestText(const QFont &font)
{
    // Four ellipsis widths make room for a few letters and the ellipsis.
    return 4 * QFontMetricsF(font).horizontalAdvance(QChar(0x2026));
}

QSize Chip::sizeHint() const
{
    // No wider than it may be: a box that gives a chip its width says so.
    return m_sizeHint.boundedTo(maximumSize());
}

bool Chip::event(QEvent *event)
{
    // Only when no tip of its own is set. Returning true consumes the event, so the default
    // tooltip handling does not run as well.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // A text shown cut is shown whole in the tip, as the rule cuts a tip.
        tooltiprule::showWhenCut(static_cast<QHelpEvent *>(event), this, shownText(), m_text);
        return true;
    }
    return QWidget::event(event);
}

QSize Chip::minimumSizeHint() const
{
    // A start of the text and its ellipsis, or the whole of a short one.
    const int shortest = qCeil(shortestText(chipFont()) + 2 * padAcross);
    // qMin stops a short text from claiming a minimum wider than its whole chip: a hint 40 wide
    // against a shortest of 60 gives 40.
    return QSize(qMin(m_sizeHint.width(), shortest), m_sizeHint.height());
}

QString Chip::shownText() const
{
    return elidedLine(m_text, chipFont(), textRect(rect()).width());
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), m_text, m_tone, m_dashed);
}

void Chip::paint(QPainter &p, const QRectF &r, const QString &text, std::optional<Tone> tone, bool dashed)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half the height makes both ends full semicircles.
    const qreal radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(fillColour(tone));
    p.drawPath(Theme::roundedRect(r, radius));

    if (dashed) {
        QPen pen(Theme::hairline().color(), Theme::hairlineWidth);
        // Qt measures dash patterns in pen widths, so dividing by hairlineWidth keeps each dash
        // and gap 3 units long at any hairline width.
        pen.setDashPattern({dashOn / Theme::hairlineWidth, dashOff / Theme::hairlineWidth});
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Inset by half the stroke, because the line is centred on the path; this keeps it wholly
        // inside r.
        const qreal half = Theme::hairlineWidth / 2;
        p.drawPath(Theme::roundedRect(r.adjusted(half, half, -half, -half), radius - half));
    } else {
        Theme::strokeInside(p, r, radius, Theme::hairline());
    }

    const QFont font = chipFont();
    p.setFont(font);
    p.setPen(textColour(tone));
    const QRectF textBox = textRect(r);
    // Elided at the same width shownText uses, so the tooltip's cut check matches what is painted.
    p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, elidedLine(text, font, textBox.width()));
    p.restore();
}
