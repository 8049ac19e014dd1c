#pragma once

#include "views/shared/twabstractbutton.h"

#include <QString>

struct PaletteOption;

namespace colourslots {

// One palette swatch in the picker; ringed in ink when the slot holds it.
class SwatchButton : public TWAbstractButton
{
public:
    SwatchButton(const PaletteOption &option, bool chosen, QWidget *parent);

    bool isChosen() const { return m_chosen; }

protected:
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *event) override;

private:
    QString m_hex;
    bool m_chosen;
};

} // namespace colourslots
