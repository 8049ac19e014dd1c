#pragma once

#include "model/tone.h"
#include "views/shared/twabstractbutton.h"

// A round colour swatch for one tone; the chosen one is ringed. Space
// chooses it, as it does a radio button; Return is left to the sheet, whose
// default action it is.
class ToneSwatch : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit ToneSwatch(Tone tone, QWidget *parent = nullptr);
    Tone tone() const { return m_tone; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone m_tone;
};
