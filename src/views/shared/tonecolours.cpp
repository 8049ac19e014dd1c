/*
 * Each function maps a Tone to one of its three Theme colours through the same switch. Ink, and
 * any value outside the listed cases, falls out of the switch to the ink colour after it, so every
 * call returns a colour.
 */
#include "views/shared/tonecolours.h"

namespace tone {

const ThemeColor &tint(Tone t)
{
    switch (t) {
    case Tone::Sage:
        return Theme::sageTint();
    case Tone::Peach:
        return Theme::peachTint();
    case Tone::Denim:
        return Theme::denimTint();
    case Tone::Honey:
        return Theme::honeyTint();
    case Tone::Ink:
        break;
    }
    return Theme::inkTint();
}

const ThemeColor &mark(Tone t)
{
    switch (t) {
    case Tone::Sage:
        return Theme::sageMark();
    case Tone::Peach:
        return Theme::peachMark();
    case Tone::Denim:
        return Theme::denimMark();
    case Tone::Honey:
        return Theme::honeyMark();
    case Tone::Ink:
        break;
    }
    return Theme::inkMark();
}

const ThemeColor &deep(Tone t)
{
    switch (t) {
    case Tone::Sage:
        return Theme::sageDeep();
    case Tone::Peach:
        return Theme::peachDeep();
    case Tone::Denim:
        return Theme::denimDeep();
    case Tone::Honey:
        return Theme::honeyDeep();
    case Tone::Ink:
        break;
    }
    // Ink's deep colour is the theme's ink2, not a colour named for the tone as the other four
    // are.
    return Theme::ink2();
}

} // namespace tone
