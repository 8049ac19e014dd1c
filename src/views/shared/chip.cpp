#include "views/shared/chip.h"

#include "views/shared/theme.h"
#include "views/shared/tonecolors.h"

#include <QPainter>

namespace {
constexpr qreal padAcross = 11;
constexpr qreal padUpDown = 5;
constexpr qreal dashOn = 3;
constexpr qreal dashOff = 3;
} // namespace

Chip::Chip(const QString &text, std::optional<Tone> tone, bool dashed, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_dashed(dashed)
{
    setObjectName(QStringLiteral("chip"));
    setFont(Theme::font(12, QFont::DemiBold));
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

QColor Chip::fillColor(std::optional<Tone> tone)
{
    return tone ? tone::tint(*tone).color() : Theme::inkTint().color();
}

QColor Chip::textColor(std::optional<Tone> tone)
{
    return tone ? tone::deep(*tone).color() : Theme::textSecondary().color();
}

QSize Chip::sizeHint() const
{
    const QFontMetricsF fm(font());
    return QSize(qCeil(fm.horizontalAdvance(m_text) + 2 * padAcross), qCeil(fm.height() + 2 * padUpDown));
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const qreal radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(fillColor(m_tone));
    p.drawPath(Theme::roundedRect(r, radius));

    if (m_dashed) {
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

    p.setFont(font());
    p.setPen(textColor(m_tone));
    const QFontMetricsF fm(font());
    p.drawText(r.adjusted(padAcross, 0, -padAcross, 0), Qt::AlignCenter | Qt::TextSingleLine,
               fm.elidedText(m_text, Qt::ElideRight, r.width() - 2 * padAcross));
}
