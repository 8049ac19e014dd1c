/*
 * Hands the chosen appearance straight to the theme, doing no other work itself.
 */
#include "app/appearance.h"

#include "views/shared/theme.h"

namespace appearance {
void apply(AppAppearance appearance)
{
    Theme::setAppearance(appearance);
}
} // namespace appearance
