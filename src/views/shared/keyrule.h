#pragma once

#include <QKeyEvent>
#include <functional>

class QWidget;

// The kit's rule for the keys that press and run things (Space, Return and
// Enter): a key acts once, on the control it was pressed on. install() puts
// one filter on the application that sees each of these keys before the
// focused control (or a shortcut) does, and
//   - drops the window system's repeats of a held key, so a key held down
//     presses once and never again on whatever took the focus after the
//     first press acted (the page it opened, the sheet that page opened,
//     the field the focus went to). The repeats still reach the control
//     the key went down on where the key types text there: Space in an
//     editable field, Return in an editable multi-line editor whose Return
//     makes a new line (its input method's enter key type says so: the chat
//     box, whose Return sends, says Send). A line edit's Return never
//     repeats, or it would run its returnPressed and the sheet's default
//     action again;
//   - judges each press by its own time (QKeyEvent::timestamp(), the
//     window system's): a press at the very moment of its key's last
//     release is a repeat, as a held key repeats as such a pair, which Qt
//     does not always mark (it hands the release on as a key of its own
//     when the press has not been read yet, and the press after it). The
//     first press of a batch read after a stall is a press of its own,
//     however many repeats come with it;
//   - drops a release whose press went to another control (the focus moved
//     between the two) or was dropped as a repeat;
//   - forgets every key it saw go down once the keyboard goes to another
//     window (another application's, or another of ours): their releases
//     go there, and a key held down there and brought back repeats here as
//     a key that went down elsewhere, typing nowhere.
// So every kit button, item view (ItemKeyPress), default action and shortcut
// acts once per press by construction, without a word about repeats.
//
// The application installs it as it starts, beside the focus rule; a test
// that builds windows without it does it through its test bed.
namespace keyrule {

// Puts the filter on the application (once; later calls do nothing).
void install();

// Whether a key presses or runs something: Space, Return or Enter.
bool isPressKey(int key);
// Whether a key runs something: Return or Enter.
bool isReturnKey(int key);
// Whether a key is a modifier alone (Shift, Control, Alt, Meta, Super,
// Hyper): held for a click or a shortcut, it neither types nor moves.
bool isModifierKey(int key);

// Return or Enter with no modifier (the keypad's aside): what presses a
// control as Space does, or runs a default action. Ctrl+Return and the like
// stay the window's.
bool isPlainReturn(const QKeyEvent *key);
// Return acts as Space: the same key event as Space, with no modifier (its
// type, repeat mark and count), which a control that Qt presses by Space
// only (a kit button, a picker that opens its list) takes in place of a
// plain Return.
QKeyEvent asSpace(const QKeyEvent *key);

// Return runs the default action: Return or Enter without a modifier that
// reaches `scope` unhandled runs `action` and stops there. It reaches the
// scope from a control that has no action of its own for it (a text field,
// a list) or from the scope itself; a control with an action of its own (a
// button, a chip, a tile) does that action instead. A page or sheet that
// waits for a busy control takes no such key (focusrule::wait).
void takeDefaultAction(QWidget *scope, std::function<void()> action);

} // namespace keyrule
