#pragma once

#include <QWidget>

class PaletteStrip;
class QLabel;

// The closet's colours in one raised row: the heading, the strip and the
// word that names the leading family.
class PaletteSummary : public QWidget
{
public:
    PaletteSummary(PaletteStrip *strip, QLabel *word, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
