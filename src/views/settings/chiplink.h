#pragma once

#include "model/tone.h"
#include "views/shared/twabstractbutton.h"

#include <functional>
#include <optional>

class Chip;

struct StepChipSpec
{
    QString text;
    std::optional<Tone> tone;
    // A chip with an action is a button that runs it.
    std::function<void()> action = {};
};

// A chip that opens something: the chip itself, with the keyboard's focus
// ring around it; Return and Space press it too.
class ChipLink : public TWAbstractButton
{
public:
    ChipLink(const StepChipSpec &spec, bool dashed, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int ring = 3;
    Chip *m_chip;
};
