#include "views/shared/chip.h"

#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QPainter>

namespace {
constexpr qreal padAcross = Theme::Space::m;
constexpr qreal padUpDown = Theme::Space::xsPlus;
constexpr qreal dashOn = 3;
constexpr qreal dashOff = 3;
} // namespace

Chip::Chip(const QString &text, std::optional<Tone> tone, bool dashed, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_dashed(dashed)
{
    setObjectName(QStringLiteral("chip"));
    setFont(chipFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
}

void Chip::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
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
    const QFontMetricsF fm(chipFont());
    return QSizeF(fm.horizontalAdvance(text) + 2 * padAcross, fm.height() + 2 * padUpDown);
}

QSize Chip::sizeHint() const
{
    const QSizeF s = sizeFor(m_text);
    return QSize(qCeil(s.width()), qCeil(s.height()));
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
    const qreal radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(fillColour(tone));
    p.drawPath(Theme::roundedRect(r, radius));

    if (dashed) {
        QPen pen(Theme::hairline().color(), Theme::hairlineWidth);
        pen.setDashPattern({dashOn / Theme::hairlineWidth, dashOff / Theme::hairlineWidth});
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal half = Theme::hairlineWidth / 2;
        p.drawPath(Theme::roundedRect(r.adjusted(half, half, -half, -half), radius - half));
    } else {
        Theme::strokeInside(p, r, radius, Theme::hairline());
    }

    const QFont font = chipFont();
    p.setFont(font);
    p.setPen(textColour(tone));
    const QFontMetricsF fm(font);
    p.drawText(r.adjusted(padAcross, 0, -padAcross, 0), Qt::AlignCenter | Qt::TextSingleLine,
               fm.elidedText(text, Qt::ElideRight, r.width() - 2 * padAcross));
    p.restore();
}
