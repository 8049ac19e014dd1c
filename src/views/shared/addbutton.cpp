/*
 * A dashed, capsule-shaped button whose label comes from ColourSlotsModel for its index. Its size
 * is measured from the font. Painting draws, in order, a pressed tint, the dashed outline, a plus
 * symbol, the label and the focus ring.
 */
#include "views/shared/addbutton.h"

#include "views/shared/colourslotsmodel.h"
#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal addPadAcross = Theme::Space::m;
constexpr qreal addPadUpDown = Theme::Space::sPlus;
constexpr qreal addDashOn = 4;
constexpr qreal addDashOff = 3;
constexpr qreal addSymbolGap = Theme::Space::xs;

} // namespace

namespace colourslots {

AddButton::AddButton(int index, QWidget *parent)
    : TWAbstractButton(parent), m_label(ColourSlotsModel::addLabel(index))
{
    setObjectName(QStringLiteral("colourSlotAdd"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    setAccessibleName(m_label);
}

// Width is both side pads, a square symbol one font-height wide, the gap and the label's advance;
// height is both vertical pads plus one font height.
QSize AddButton::sizeHint() const
{
    const QFontMetricsF fm(font());
    const qreal symbol = fm.height();
    return QSize(qCeil(2 * addPadAcross + symbol + addSymbolGap + fm.horizontalAdvance(m_label)),
                 qCeil(2 * addPadUpDown + fm.height()));
}

void AddButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const qreal radius = r.height() / 2;
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::inkTint().color());
        p.drawPath(Theme::roundedRect(r, radius));
    }
    QPen pen(Theme::hairlineStrong().color(), Theme::hairlineWidth);
    // QPen measures dash lengths in multiples of the pen width, so dividing by the hairline width
    // keeps the dashes at 4 on and 3 off in the drawing's own units.
    pen.setDashPattern({addDashOn / Theme::hairlineWidth, addDashOff / Theme::hairlineWidth});
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width, so the stroke lies wholly inside the widget instead of being
    // half clipped at the edge.
    const qreal half = Theme::hairlineWidth / 2;
    p.drawPath(Theme::roundedRect(r.adjusted(half, half, -half, -half), radius - half));

    const QFontMetricsF fm(font());
    const qreal symbol = fm.height();
    const QRectF symbolRect(addPadAcross, (r.height() - symbol) / 2, symbol, symbol);
    Icons::paint(p, QStringLiteral("plus"), symbolRect, 12.5, Theme::textMuted());
    p.setFont(font());
    p.setPen(Theme::textMuted().color());
    // The text box starts after the symbol and the gap and is vertically centred, matching the
    // layout that sizeHint measured.
    p.drawText(QRectF(symbolRect.right() + addSymbolGap, 0, r.width(), r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    paintFocusRing(p, r, radius);
}

} // namespace colourslots
