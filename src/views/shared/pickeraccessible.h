#pragma once

// What assistive technology hears of a ThemedPicker's open list: a list of
// items (ItemListAccessible).
namespace pickeraccessible {

// Installs the factory for it; once, on the first picker made.
void install();

} // namespace pickeraccessible
