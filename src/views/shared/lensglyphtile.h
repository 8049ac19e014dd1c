#pragma once

#include "model/tone.h"

#include <QWidget>

class QPainter;

// A lens's own tile: its icon in the tone's deep colour on the tone's tint,
// as the lens list, the wizard and the waiting view show it.
class LensGlyphTile : public QWidget
{
    Q_OBJECT
public:
    LensGlyphTile(int size, qreal radius, qreal glyphPoints, QWidget *parent = nullptr);
    void setLook(Tone tone, const QString &icon);
    Tone tone() const { return m_tone; }
    QString icon() const { return m_icon; }

    // Paints the tile into `tile` with the icon at its centre.
    static void paint(QPainter &painter, const QRectF &tile, qreal radius, qreal glyphPoints, Tone tone,
                      const QString &icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    qreal m_glyphPoints;
    Tone m_tone = Tone::Sage;
    QString m_icon;
};
