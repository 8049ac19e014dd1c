#pragma once

#include "views/shared/popover.h"

#include <QList>

class PresetRow;

// The address help: a popup under the question-mark button. A click outside
// closes it; a click on the button itself only closes it (it is not handed
// on to the button, which would open it again).
class AddressHelpPopup : public Popover
{
public:
    explicit AddressHelpPopup(QWidget *parent);

    QList<PresetRow *> rows;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
