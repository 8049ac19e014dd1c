#pragma once

#include "model/lens.h"

#include <QWidget>

// The lens page's header: the lens's icon, eyebrow, name and tagline on its
// tone's tint in a large rounded card.
class LensHeaderCard : public QWidget
{
public:
    LensHeaderCard(const Lens &lens, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone m_tone;
};
