#pragma once

#include "model/tone.h"
#include "views/shared/theme.h"

// The three theme colours of each tone.
namespace tone {
// Pale fill.
const ThemeColor &tint(Tone t);
// Strong accent.
const ThemeColor &mark(Tone t);
// Text and icons on the tint.
const ThemeColor &deep(Tone t);
} // namespace tone
