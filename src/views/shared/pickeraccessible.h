#pragma once

// What assistive technology hears of a ThemedPicker: a combo box named by
// its accessible name (the field it picks for: "Model", "Material"), its
// value the choice it shows, with actions that open and close its list; and
// of its open list, a list of items (ItemListAccessible). Qt's combo box on
// Linux is named by its current text and takes no name of its own.
namespace pickeraccessible {

// Installs the factory for both; once, on the first picker made.
void install();

} // namespace pickeraccessible
