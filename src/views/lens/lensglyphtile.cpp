/*
 * Draws a fixed-size square tile: a rounded rectangle filled with the tone's tint, with the icon
 * centred on it in the tone's deep colour. setLook stores the tone and icon and schedules a
 * repaint, and paintEvent reads both.
 */
#include "views/lens/lensglyphtile.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QPainter>

LensGlyphTile::LensGlyphTile(int size, qreal radius, qreal glyphPoints, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_glyphPoints(glyphPoints)
{
    setFixedSize(size, size);
}

void LensGlyphTile::setLook(Tone tone, const QString &icon)
{
    m_tone = tone;
    m_icon = icon;
    update();
}

void LensGlyphTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(Theme::roundedRect(r, m_radius), tone::tint(m_tone).color());
    // The glyph box is the point size scaled by Theme::iconScale, centred on the tile whatever its
    // size.
    const qreal side = m_glyphPoints * Theme::iconScale;
    Icons::paint(p, m_icon, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
                 m_glyphPoints, tone::deep(m_tone).color());
}
