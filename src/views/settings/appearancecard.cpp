/*
 * Paints a selectable card for one appearance mode: a rounded, clipped preview at the top, then a
 * row with the mode's symbol, its elided label and, when selected, a check mark. sizeHint adds up
 * the same parts paintEvent lays out top to bottom inside the padding: padding, preview, gap, row,
 * padding. The label is painted from accessibleName, so the text given to setText only needs its
 * ampersands escaped.
 */
#include "views/settings/appearancecard.h"

#include "views/settings/appearancepreview.h"
#include "views/settings/settingstexts.h"
#include "views/shared/icons.h"

#include <QPainter>

namespace {
QFont cardLabelFont()
{
    return Theme::font(Theme::Text::body, QFont::Bold);
}

constexpr qreal appearanceGap = Theme::Space::sPlus;
constexpr qreal appearanceRowGap = Theme::Space::s;
constexpr qreal appearanceSymbolPoints = 12;
constexpr qreal appearanceCheckPoints = 14;
constexpr qreal previewRadius = Theme::Radius::small;
} // namespace

AppearanceCard::AppearanceCard(AppAppearance mode, QWidget *parent) : SelectableCard(parent), m_mode(mode)
{
    const QString label = settingspage::appearanceLabel(mode);
    // Each '&' is doubled in the text given to setText, the usual escape for a mnemonic marker,
    // while the accessible name keeps the label as it is.
    setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AppearanceCard::sizeHint() const
{
    const QFontMetrics fm(cardLabelFont());
    // The row is as tall as the larger of the label font's line and the scaled check icon, so the
    // height is 2 × padding + 84 + gap + that row.
    const qreal row = qMax<qreal>(fm.height(), appearanceCheckPoints * Theme::iconScale);
    return QSize(160, qCeil(2 * padding + previewHeight + appearanceGap + row));
}

QSize AppearanceCard::minimumSizeHint() const
{
    // Narrower than the hint but never shorter, since the card's vertical policy is fixed.
    return QSize(120, sizeHint().height());
}

void AppearanceCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool selected = isSelected();
    paintChoiceSurface(p, r, Theme::Radius::card, selected, 1.5, 1.0, underMouse());

    const QRectF inner = r.adjusted(padding, padding, -padding, -padding);
    const QRectF preview(inner.left(), inner.top(), inner.width(), previewHeight);
    p.save();
    // Saving around the clip keeps it off the symbol and label; the hairline is stroked after
    // restore so it is not cut by the clip.
    p.setClipPath(Theme::roundedRect(preview, previewRadius));
    AppearancePreview::paint(p, preview, m_mode);
    p.restore();
    Theme::strokeInside(p, preview, previewRadius, Theme::hairline());

    // The row takes whatever inner height is left below the preview and the gap.
    const QRectF row(inner.left(), preview.bottom() + appearanceGap, inner.width(),
                     inner.bottom() - preview.bottom() - appearanceGap);
    const qreal symbolSide = appearanceSymbolPoints * Theme::iconScale;
    const QRectF symbol(row.left(), row.center().y() - symbolSide / 2, symbolSide, symbolSide);
    Icons::paint(p, settingspage::appearanceSymbol(m_mode), symbol, appearanceSymbolPoints,
                 selected ? Theme::accentDeep().color() : Theme::textMuted().color());
    const qreal checkSide = appearanceCheckPoints * Theme::iconScale;
    QRectF label(symbol.right() + appearanceRowGap, row.top(), 0, row.height());
    // Only when selected is the label's right edge pulled in by the check mark and a gap, so the
    // elided text never runs under the check.
    label.setRight(row.right() - (selected ? checkSide + appearanceRowGap : 0));
    p.setFont(cardLabelFont());
    p.setPen(Theme::text().color());
    const QFontMetrics fm(p.font());
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(accessibleName(), Qt::ElideRight, int(label.width())));
    if (selected)
        Icons::paint(p, QStringLiteral("checkmark.circle.fill"),
                     QRectF(row.right() - checkSide, row.center().y() - checkSide / 2, checkSide, checkSide),
                     appearanceCheckPoints, Theme::accent().color());
    // The ring goes on last so it sits over the preview and the row.
    paintChoiceRing(p, r, Theme::Radius::card, underMouse());
}
