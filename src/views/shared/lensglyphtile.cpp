/*
 * Paints a square widget as a rounded tile filled with a tone's tint and an icon in the tone's
 * deep colour. The static paint draws that same tile for any painter and rectangle, and the
 * widget's paint event calls it with its stored look.
 */
#include "views/shared/lensglyphtile.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QPainter>

LensGlyphTile::LensGlyphTile(int size, qreal radius, qreal glyphPoints, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_glyphPoints(glyphPoints)
{
    // The size, radius and glyph size are fixed at construction. Only the tone and icon change
    // later, through setLook.
    setFixedSize(size, size);
}

void LensGlyphTile::setLook(Tone tone, const QString &icon)
{
    m_tone = tone;
    m_icon = icon;
    // The repaint is only scheduled, so the new look shows at the next paint event.
    update();
}

void LensGlyphTile::paint(QPainter &painter, const QRectF &tile, qreal radius, qreal glyphPoints, Tone tone,
                          const QString &icon)
{
    painter.fillPath(Theme::roundedRect(tile, radius), tone::tint(tone).color());
    Icons::paint(painter, icon, tile, glyphPoints, tone::deep(tone).color());
}

void LensGlyphTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The static paint sets no render hints, so each caller turns on antialiasing itself for
    // smooth corners.
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, rect(), m_radius, m_glyphPoints, m_tone, m_icon);
}
