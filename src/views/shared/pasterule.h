#pragma once

#include <QClipboard>
#include <functional>

class QEvent;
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

// A field's two steps of the rule. claims(): on a shortcut override, whether
// the field takes the key as its own (a paste key on an editable field).
// passesOn(): on a key press, whether a paste key brings nothing the field
// `takes` from the clipboard it reads, so the field leaves the key unhandled.
bool claims(QEvent *event, bool readOnly);
bool passesOn(const QKeyEvent *event, bool readOnly, const std::function<bool(const QMimeData *)> &takes);

} // namespace pasterule
