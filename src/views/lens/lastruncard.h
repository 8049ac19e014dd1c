#pragma once

#include "model/tone.h"
#include "views/shared/twabstractbutton.h"

class TextBlock;

// "Open last result": a raised card that is one button.
class LastRunCard : public TWAbstractButton
{
public:
    LastRunCard(Tone tone, QWidget *parent);
    TextBlock *when;

protected:
    void paintEvent(QPaintEvent *event) override;
};
