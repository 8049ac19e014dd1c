#pragma once

#include "model/paletteoption.h"

#include <QFrame>

// The named palette for one colour of a proposal: sixteen swatches in two
// rows of eight and, when the proposal has two colours or more, "Remove
// this colour". It only reports what was picked; the proposal card acts on
// it. Shown as a popup under its swatch; a click outside or Escape
// dismisses it.
//
// Object names: "palettePopover", "paletteTitle", "paletteCell_<hex digits>",
// "paletteRemove".
class PalettePopover : public QFrame
{
    Q_OBJECT
public:
    PalettePopover(bool offersRemove, QWidget *parent);

    // Shows it below `anchor`, the first cell focused.
    void popUp(QWidget *anchor);

Q_SIGNALS:
    void picked(const PaletteOption &option);
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
