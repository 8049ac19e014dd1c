#pragma once

#include "model/paletteoption.h"
#include "views/shared/popover.h"

// The named palette for one colour of a proposal: sixteen swatches in two
// rows of eight and, when the proposal has two colours or more, "Remove
// this colour". It only reports what was picked; the proposal card acts on
// it. Shown as a popup under its swatch; a click outside or Escape
// dismisses it. Its cells are choices: it opens on itself, and Space after
// it opens picks nothing.
//
// Object names: "palettePopover", "paletteTitle", "paletteCell_<hex digits>",
// "paletteRemove".
class PalettePopover : public Popover
{
    Q_OBJECT
public:
    PalettePopover(bool offersRemove, QWidget *parent);

    // Shows it below `anchor`.
    void popUp(QWidget *anchor);

Q_SIGNALS:
    void picked(const PaletteOption &option);
    void removeRequested();
};
