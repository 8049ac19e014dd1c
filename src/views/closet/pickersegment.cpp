/*
 * Sizes and paints one checkable picker segment. Without a symbol the label is centred between
 * equal side padding; with one, the icon comes first and then the label, using narrower side
 * padding. segmentpaint paints the background and returns the ink for the content.
 */
#include "views/closet/pickersegment.h"

#include "views/shared/icons.h"
#include "views/shared/segmentpaint.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QtMath>

namespace {
// A symbol takes some of the room a label alone has at its sides.
constexpr int padX = Theme::Space::m;
constexpr int padXBesideSymbol = Theme::Space::sPlus;
constexpr int padY = Theme::Space::xsPlus;
constexpr qreal symbolPoints = 11;
constexpr int symbolGap = Theme::Space::xsPlus;
} // namespace

PickerSegment::PickerSegment(const QString &label, const QString &symbol, QWidget *parent)
    : TWAbstractButton(parent, Role::Choice), m_symbol(symbol)
{
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    // The picker checks its choice, one of its segments.
    setExclusiveChoice(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(Theme::Text::label));
}

QSize PickerSegment::sizeHint() const
{
    const QFontMetrics fm(font());
    if (m_symbol.isEmpty())
        return QSize(2 * padX + fm.horizontalAdvance(text()), fm.height() + 2 * padY);
    // Rounded up so the reserved width and height never fall short of the symbol painted at a
    // fractional size.
    const int symbol = qCeil(symbolPoints * Theme::iconScale);
    return QSize(2 * padXBesideSymbol + symbol + symbolGap + fm.horizontalAdvance(text()),
                 qMax(fm.height(), symbol) + 2 * padY);
}

void PickerSegment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor ink = segmentpaint::paintSegment(p, *this);
    p.setPen(ink);
    p.setFont(font());
    if (m_symbol.isEmpty()) {
        p.drawText(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Qt::AlignCenter, text());
        return;
    }
    const qreal symbol = symbolPoints * Theme::iconScale;
    // The symbol sits at the narrower padding and is centred vertically; the label starts one gap
    // after it and takes the remaining width.
    const QRectF symbolRect(padXBesideSymbol, (height() - symbol) / 2, symbol, symbol);
    Icons::paint(p, m_symbol, symbolRect, symbolPoints, ink);
    // The pen is set again so the label is drawn in the segment's ink, whatever pen the icon
    // painting leaves.
    p.setPen(ink);
    p.drawText(QRectF(symbolRect.right() + symbolGap, 0, width() - symbolRect.right() - symbolGap, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}
