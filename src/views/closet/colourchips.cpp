/*
 * Draws a piece's colours as a row of capsules, each a rounded swatch followed by the colour's
 * name. setColours stores the hex strings, sets the accessible description from their names, and
 * asks for a new layout and paint. sizeHint and paintEvent both measure each capsule with the same
 * width formula, so the painted row fills exactly the room the layout gives it.
 */
#include "views/closet/colourchips.h"

#include "model/colourname.h"
#include "views/shared/hexcolour.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace itemdetailparts {

namespace {

constexpr int swatchSide = 16;
constexpr qreal swatchRadius = Theme::Radius::tiny;
constexpr int chipGap = Theme::Space::xsPlus;
constexpr int colourPadX = Theme::Space::sPlus;
constexpr int colourPadY = Theme::Space::xs;

QFont colourFont()
{
    return Theme::font(Theme::Text::label);
}

// Padding, swatch, gap, the name's advance, then padding again; paintEvent steps by this plus
// chipGap, so it has to stay in step with sizeHint's sum.
int colourChipWidth(const QFontMetrics &fm, const QString &hex)
{
    return colourPadX + swatchSide + chipGap + fm.horizontalAdvance(colourName(hex)) + colourPadX;
}

} // namespace

ColourChips::ColourChips(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colourChips"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ColourChips::setColours(const QStringList &hexes)
{
    m_hexes = hexes;
    QStringList names;
    for (const QString &hex : hexes)
        names << colourName(hex);
    setAccessibleName(QStringLiteral("Colours"));
    setAccessibleDescription(names.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

QSize ColourChips::sizeHint() const
{
    // No colours gives a zero size, so the widget takes no room.
    if (m_hexes.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(colourFont());
    int width = 0;
    for (const QString &hex : m_hexes)
        width += colourChipWidth(fm, hex) + chipGap;
    return QSize(width - chipGap, qMax(swatchSide, fm.height()) + 2 * colourPadY);
}

void ColourChips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = colourFont();
    const QFontMetrics fm(font);
    p.setFont(font);
    // The height comes from sizeHint, and a radius of half of it makes both ends fully round.
    const qreal height = sizeHint().height();
    qreal x = 0;
    for (const QString &hex : m_hexes) {
        const qreal w = colourChipWidth(fm, hex);
        const QRectF chip(x, 0, w, height);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::inkTint().color());
        p.drawPath(Theme::roundedRect(chip, height / 2));
        const QRectF swatch(x + colourPadX, (height - swatchSide) / 2, swatchSide, swatchSide);
        p.setBrush(colourFromHex(hex));
        p.drawPath(Theme::roundedRect(swatch, swatchRadius));
        Theme::strokeInside(p, swatch, swatchRadius, Theme::hairline().color());
        p.setPen(Theme::textSecondary().color());
        p.drawText(QRectF(swatch.right() + chipGap, 0, w, height), Qt::AlignLeft | Qt::AlignVCenter,
                   colourName(hex));
        x += w + chipGap;
    }
}

} // namespace itemdetailparts
