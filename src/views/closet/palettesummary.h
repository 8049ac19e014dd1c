#pragma once

#include "views/shared/panel.h"

class PaletteStrip;
class QLabel;

// The closet's colours in one raised row: the heading, the strip and the
// word that names the leading family.
class PaletteSummary : public Panel
{
public:
    PaletteSummary(PaletteStrip *strip, QLabel *word, QWidget *parent);
};
