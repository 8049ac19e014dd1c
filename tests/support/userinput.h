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

// How the window system delivers a held key's repeats: each a release and
// a press with one time stamp, as X11 repeats a key.
enum class Repeats {
    // Marked as repeats, the event loop turning between events.
    Marked,
    // Not marked: Qt handed on the release before the press was read, so
    // both come as keys of their own and only their time tells.
    Unmarked,
    // The window was busy as the key went down: the real press and the
    // first repeats (marked) come in one batch, with no turn of the event
    // loop between them; the rest follow as marked repeats.
    AfterAStall,
};

// A key held down on the focused control (`widget` when none has it) until
// it repeated `repeats` times, then let go, as the xcb platform hands on
// its key events: spontaneous, stamped with the key's X key code and the
// window system's time (the press, a repeat about every 33 ms after half a
// second, the release 40 ms after the last repeat). Each event goes where
// the key goes at that moment: the open popup's focused control, else the
// focused control.
void holdKey(QWidget *widget, Qt::Key key, int repeats, Repeats how,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace testsupport
