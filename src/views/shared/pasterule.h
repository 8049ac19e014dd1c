#pragma once

#include <QClipboard>

class QKeyEvent;
class QMimeData;

// The one rule for pasting into a text field. Every paste key (Ctrl+V,
// Shift+Insert, the platform's others) belongs to the focused field, never
// to a shortcut of the page around it. A paste that brings nothing the
// field can take changes nothing in it (Qt's own fields would replace the
// selection with the empty text), and its key goes on to the form around
// the field, which may take a photo from it.
namespace pasterule {

// Whether the event is one of the paste keys.
bool isPasteKey(const QKeyEvent *event);

// Which clipboard a paste key reads: Ctrl+Shift+Insert reads the X selection
// where there is one, every other key the clipboard.
QClipboard::Mode modeOf(const QKeyEvent *event);

// Whether the data brings text: a non-empty text (a file's address reads as
// one). Data with no format at all (the X clipboard once the program that
// copied has quit) brings none.
bool bringsText(const QMimeData *source);

} // namespace pasterule
