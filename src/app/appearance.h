#pragma once

#include "model/modelsettings.h"

namespace appearance {
// Sets the whole application's look: the theme's light or dark values (for
// system, the desktop palette's lightness at start), the Fusion style and
// the palette built from the theme.
void apply(AppAppearance appearance);
} // namespace appearance
