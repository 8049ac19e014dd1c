/*
 * Measures and paints each row of a ThemedPicker's open list, taking the font and horizontal
 * padding from the picker so the rows line up with the closed box. sizeHint makes room for the
 * text, the picker's padding on both sides, the check mark and a gap. paint draws a rounded tint
 * behind a selected or hovered enabled row, puts the check on the picker's current index, and
 * elides the text to the space left of the mark.
 */
#include "views/shared/pickerrowdelegate.h"

#include "views/shared/chip.h"
#include "views/shared/icons.h"
#include "views/shared/linewrapper.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal rowPadUpDown = Theme::Space::s;
constexpr qreal rowInset = Theme::Space::xs;
// Side of the check mark in points, before Theme::iconScale.
constexpr qreal checkPoints = 11;
} // namespace

PickerRowDelegate::PickerRowDelegate(ThemedPicker *picker) : QStyledItemDelegate(picker), m_picker(picker) {}

QSize PickerRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFont font = m_picker->font();
    const QFontMetrics fm(font);
    const qreal check = checkPoints * Theme::iconScale;
    // A choice is measured only as far as any screen shows it (a model's id
    // may be of any length).
    const QString text = index.data().toString();
    const qreal shown = Chip::textWidth(text, font);
    // Below Chip::widestText the full advance is used; at or past it, the capped width from
    // Chip::textWidth.
    const int width = qCeil((shown < Chip::widestText ? fm.horizontalAdvance(text) : shown) +
                            2 * m_picker->metrics().padAcross + check + Theme::Space::s);
    Q_UNUSED(option);
    return QSize(width, qCeil(fm.height() + 2 * rowPadUpDown));
}

void PickerRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Shrunk by one pixel top and bottom, so the tints of neighbouring rows never touch.
    const QRectF row = QRectF(option.rect).adjusted(rowInset, 1, -rowInset, -1);
    const bool enabled = option.state & QStyle::State_Enabled;
    // Hover counts as current too; a disabled row never gets the tint.
    const bool current = enabled && (option.state & (QStyle::State_Selected | QStyle::State_MouseOver));
    if (current) {
        p->setPen(Qt::NoPen);
        p->setBrush(Theme::accentTint().color());
        p->drawPath(Theme::roundedRect(row, Theme::Radius::small));
    }
    // The row is already inset by rowInset, so the text still starts padAcross from the list's
    // edge.
    const qreal pad = m_picker->metrics().padAcross - rowInset;
    const qreal check = checkPoints * Theme::iconScale;
    const QRectF mark(row.right() - pad - check, row.center().y() - check / 2, check, check);
    // The check follows the picker's chosen index, not hover or selection.
    if (index.row() == m_picker->currentIndex())
        Icons::paint(*p, QStringLiteral("checkmark"), mark, checkPoints, Theme::accent().color());
    const QRectF text(row.left() + pad, row.top(), mark.left() - Theme::Space::s - row.left() - pad,
                      row.height());
    p->setFont(m_picker->font());
    // A placeholder ("Choose…") reads as a hint, not a choice.
    p->setPen(current   ? Theme::accentDeep().color()
              : enabled ? Theme::text().color()
                        : Theme::textMuted().color());
    p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                elidedLine(index.data().toString(), m_picker->font(), int(text.width())));
    p->restore();
}
