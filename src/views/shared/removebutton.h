#pragma once

#include "views/shared/themecolor.h"
#include "views/shared/twabstractbutton.h"

// The small round cross that takes something out, named "Remove" until its
// owner names it better. Solid: a disc of ink with the cross in paper, to
// stand over a photo. Quiet: the cross alone, faint, on a tint under the
// pointer or while pressed, inside a control of its own. Its focus ring
// stands out from the fill it sits on (setBackdrop(): a chip's tint; the
// surface by default), in either appearance.
class RemoveButton : public TWAbstractButton
{
public:
    enum class Look { Solid, Quiet };
    static constexpr int side = 18;

    RemoveButton(Look look, QWidget *parent);

    // The fill round the button, its ring's colour is chosen against.
    void setBackdrop(const ThemeColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    ThemeColor m_backdrop;
};
