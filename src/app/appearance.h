#pragma once

#include "model/modelsettings.h"

namespace appearance {
// Sets the whole application's palette: light or dark, or for system the
// desktop's own palette as it was at start.
void apply(AppAppearance appearance);
} // namespace appearance
