/*
 * A checkable choice button for one garment category, with a glyph above its label. The form
 * decides which tile is chosen through setChosen; a click never flips the check itself, so the
 * tile only asks for its category. A chosen tile shrinks slightly, fills with the accent tint,
 * draws a thicker accent border and paints its glyph in the form's colours. Any other tile paints
 * the glyph in one neutral colour.
 */
#include "views/closet/categorytile.h"

#include "views/shared/garmentglyph.h"
#include "views/shared/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

CategoryTile::CategoryTile(GarmentCategory category, QWidget *parent)
    : TWAbstractButton(parent, Role::Choice), m_category(category)
{
    setText(garmentcategory::label(category));
    setAccessibleName(text());
    setObjectName(QStringLiteral("categoryTile_") + garmentcategory::rawValue(category));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Checked while it is the form's category, so assistive technology
    // hears which one is chosen; only the form checks it.
    setCheckable(true);
    setExclusiveChoice(true);
}

void CategoryTile::setChosen(bool chosen, const QStringList &colors)
{
    // No repaint when neither the check nor the colours changed.
    if (isChecked() == chosen && m_colours == colors)
        return;
    setChecked(chosen);
    m_colours = colors;
    update();
}

// Left empty so a click leaves the check state alone; the tile is checked only through setChosen.
void CategoryTile::nextCheckState()
{
    // A click asks for the category; the form checks the tile.
}

QSize CategoryTile::sizeHint() const
{
    const QFontMetricsF fm(Theme::font(Theme::Text::caption, QFont::DemiBold));
    // The width is the glyph plus a small space on each side. The height is the glyph, the gap and
    // one caption line, plus padY above and below, all rounded up.
    return QSize(qCeil(glyphSize) + 2 * Theme::Space::s,
                 qCeil(glyphSize + glyphGap + fm.height()) + 2 * padY);
}

void CategoryTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF full = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.save();
    const bool chosen = isChecked();
    if (chosen) {
        // Scaling about the centre shrinks the chosen tile evenly on every side, to 98 percent of
        // its size. The save and restore keep this scale off the focus ring.
        p.translate(full.center());
        p.scale(chosenScale, chosenScale);
        p.translate(-full.center());
    }
    const qreal radius = Theme::Radius::small;
    p.fillPath(Theme::roundedRect(full, radius), QColor(chosen ? Theme::accentTint() : Theme::surface()));
    if (chosen)
        Theme::strokeInside(p, full, radius, Theme::accent(), chosenBorder);
    else
        Theme::strokeInside(p, full, radius, Theme::hairlineStrong());

    const QFont font = Theme::font(Theme::Text::caption, QFont::DemiBold);
    const QFontMetricsF fm(font);
    const qreal total = glyphSize + glyphGap + fm.height();
    // The glyph and label are centred as one block: its top is the tile's centre minus half of
    // glyph, gap and text height together.
    const qreal top = full.center().y() - total / 2;
    const QRectF glyph(full.center().x() - glyphSize / 2, top, glyphSize, glyphSize);
    const QStringList colours = chosen ? m_colours : QStringList{QString::fromLatin1(idleGlyphColour)};
    GarmentGlyph::paint(p, glyph, m_category, colours, Theme::Radius::small);
    p.setFont(font);
    p.setPen(QColor(chosen ? Theme::accentDeep() : Theme::textSecondary()));
    p.drawText(QRectF(full.left(), glyph.bottom() + glyphGap, full.width(), fm.height()), Qt::AlignCenter,
               text());
    p.restore();
    // Chosen, the ring lies on the accent line: it stands out from that too.
    paintFocusRing(p, full, radius, QColor(chosen ? Theme::accentTint() : Theme::surface()),
                   chosen ? Theme::accent().color() : QColor());
}
