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
}

void CategoryTile::setChosen(bool chosen, const QStringList &colors)
{
    if (m_chosen == chosen && m_colours == colors)
        return;
    m_chosen = chosen;
    m_colours = colors;
    update();
}

QSize CategoryTile::sizeHint() const
{
    const QFontMetricsF fm(Theme::font(Theme::Text::caption, QFont::DemiBold));
    return QSize(qCeil(glyphSize) + 2 * Theme::Space::s,
                 qCeil(glyphSize + glyphGap + fm.height()) + 2 * padY);
}

void CategoryTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF full = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.save();
    if (m_chosen) {
        p.translate(full.center());
        p.scale(chosenScale, chosenScale);
        p.translate(-full.center());
    }
    const qreal radius = Theme::Radius::small;
    p.fillPath(Theme::roundedRect(full, radius), QColor(m_chosen ? Theme::accentTint() : Theme::surface()));
    if (m_chosen)
        Theme::strokeInside(p, full, radius, Theme::accent(), chosenBorder);
    else
        Theme::strokeInside(p, full, radius, Theme::hairlineStrong());

    const QFont font = Theme::font(Theme::Text::caption, QFont::DemiBold);
    const QFontMetricsF fm(font);
    const qreal total = glyphSize + glyphGap + fm.height();
    const qreal top = full.center().y() - total / 2;
    const QRectF glyph(full.center().x() - glyphSize / 2, top, glyphSize, glyphSize);
    const QStringList colours = m_chosen ? m_colours : QStringList{QString::fromLatin1(idleGlyphColour)};
    GarmentGlyph::paint(p, glyph, m_category, colours, Theme::Radius::small);
    p.setFont(font);
    p.setPen(QColor(m_chosen ? Theme::accentDeep() : Theme::textSecondary()));
    p.drawText(QRectF(full.left(), glyph.bottom() + glyphGap, full.width(), fm.height()), Qt::AlignCenter,
               text());
    p.restore();
    paintFocusRing(p, full, radius);
}
