#pragma once

#include "model/tone.h"

#include <QWidget>

// The lens's own tile: its icon in the tone's deep colour on the tone's
// tint, as the lens list will show it.
class LensGlyphTile : public QWidget
{
    Q_OBJECT
public:
    LensGlyphTile(int size, qreal radius, qreal glyphPoints, QWidget *parent = nullptr);
    void setLook(Tone tone, const QString &icon);
    Tone tone() const { return m_tone; }
    QString icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    qreal m_glyphPoints;
    Tone m_tone = Tone::Sage;
    QString m_icon;
};
