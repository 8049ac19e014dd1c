#pragma once

// What assistive technology hears of a ThemedPicker: a combo box as a
// screen reader on this desktop expects one, the way Qt's own combo box
// with a buddy label is heard: named by the choice it shows, labelled by
// the FieldLabel that labels it (FieldLabel::setBuddy) through a relation,
// or with no label beside it described by its accessible name (the field
// it picks for: "Category"); with actions that open and close its list. Its
// list is its one child and names it as its parent: a list of items
// (ItemListAccessible), the chosen one selected and none showing while the
// list is closed.
namespace pickeraccessible {

// Adds both to the kit's accessibility registry; on the first picker made.
void install();

} // namespace pickeraccessible
