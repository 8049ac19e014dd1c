/*
 * Paints one address preset as a selectable row: the bold label on the left, the address in
 * monospace on the right, and, while the row is current, a check mark at the far right with the
 * address moved left of it. The size hint reserves the mark's room whether or not it shows, so
 * selecting a row never needs more space.
 */
#include "views/settings/presetrow.h"

#include "views/shared/icons.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal presetPadX = Theme::Space::m;
constexpr qreal presetPadY = Theme::Space::s;
constexpr qreal presetGap = Theme::Space::sPlus;
constexpr qreal presetCheckPoints = 11;
constexpr qreal choiceRadius = Theme::Radius::control;

QFont presetLabelFont()
{
    return Theme::font(Theme::Text::body, QFont::Bold);
}

QFont presetAddressFont()
{
    return Theme::font(Theme::Text::mono);
}
} // namespace

PresetRow::PresetRow(settingspage::AddressPreset preset, QWidget *parent)
    : SelectableCard(parent), m_preset(std::move(preset))
{
    setObjectName(QStringLiteral("addressPreset"));
    setText(QString(m_preset.label).replace(QLatin1Char('&'), QLatin1String("&&")));
    // Screen readers hear the label and the address together, separated by a comma.
    setAccessibleName(m_preset.label + QStringLiteral(", ") + accessibleText(m_preset.address));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PresetRow::sizeHint() const
{
    const QFontMetrics label(presetLabelFont());
    const QFontMetrics address(presetAddressFont());
    const qreal check = presetCheckPoints * Theme::iconScale;
    // Label and address sit side by side, so their widths add; two gaps and the mark's width are
    // added on top.
    const int width = label.horizontalAdvance(m_preset.label) + address.horizontalAdvance(m_preset.address);
    return QSize(qCeil(2 * presetPadX + width + 2 * presetGap + check),
                 qCeil(2 * presetPadY + qMax<qreal>(label.height(), address.height())));
}

void PresetRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool current = isSelected();
    paintChoiceSurface(p, r, choiceRadius, current, Theme::hairlineWidth, 0.6, underMouse());

    const QRectF inner = r.adjusted(presetPadX, presetPadY, -presetPadX, -presetPadY);
    p.setFont(presetLabelFont());
    p.setPen(Theme::text().color());
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, m_preset.label);

    qreal right = inner.right();
    if (current) {
        const qreal check = presetCheckPoints * Theme::iconScale;
        const QRectF mark(right - check, inner.center().y() - check / 2, check, check);
        Icons::paint(p, QStringLiteral("checkmark"), mark, presetCheckPoints, Theme::accent().color());
        // The address's right edge moves to one gap left of the mark.
        right = mark.left() - presetGap;
    }
    p.setFont(presetAddressFont());
    p.setPen(Theme::textMuted().color());
    // Right-aligned in the span from the inner left to that edge, so the address ends just before
    // the mark, or at the inner right edge when no mark shows.
    p.drawText(QRectF(inner.left(), inner.top(), right - inner.left(), inner.height()),
               Qt::AlignRight | Qt::AlignVCenter, m_preset.address);
    paintChoiceRing(p, r, choiceRadius, underMouse());
}
