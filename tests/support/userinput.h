#pragma once

#include <Qt>

class QComboBox;
class QWidget;

namespace testsupport {

// Opens the picker by a click on it and clicks a row of its open list, as a
// user picks with the mouse; the click leaves the picker focused. The list
// lets a release through only a moment after it opens (the press that
// opened it may end over it), so the row is clicked until the list closes.
// False when it never did.
bool pickByMouse(QComboBox *picker, int row);

// One notch of the wheel over the widget's centre, down (`notches` < 0) or
// up, as the window system delivers it: spontaneous, so the application
// hands it on to the parents when the widget leaves it.
void wheelNotch(QWidget *widget, int notches = -1);

// A key held down on the focused control (`widget` when none has it) until
// the window system repeated it `repeats` times, then let go: a press, a
// release and a press marked as repeats for each repeat, and the release.
// Each event goes where the focus is at that moment, as the window
// system's do.
void holdKey(QWidget *widget, Qt::Key key, int repeats);

// Hands the application's native event filters the raw X event of Space or
// Return going down or up at `time`, as the xcb platform does before it
// makes a Qt key event of it. A repeat Qt could not mark shows only there:
// a press stamped with its key's last release.
void rawKey(Qt::Key key, bool down, unsigned time);

} // namespace testsupport
