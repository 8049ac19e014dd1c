#pragma once

class QWidget;

// A part of the window the focus settles in when it has nowhere better to
// go: a page or a sheet. It names where the user types or acts first.
class FocusScope
{
public:
    virtual ~FocusScope() = default;
    // None: the scope's first Tab stop.
    virtual QWidget *openingControl() const { return nullptr; }
};

// The one rule for where the focus goes after the focused control went
// away, was hidden or was disabled: to the control that started the flow
// (the one a sheet or a pushed page was opened from), else to the scope's
// opening control, else to its first Tab stop; always to a control that is
// shown and enabled.
//
// The flows that know their starter call settle() as they end (a sheet that
// closes, a page popped off the path). For everything else install() puts
// a watcher on the application: when the focused control goes and Qt left
// the focus nowhere or on its own pick (the next control in the chain, which
// may be anywhere in the window), the focus settles in the page or sheet
// that held the control, unless the code that made the change put it
// somewhere in the same turn of the event loop. The watcher also scrolls
// every control that takes the focus by the keyboard into the viewport of
// each scroll area round it; for an item view, its current item.
namespace focusrule {

// Whether the focus can rest on a widget: shown, enabled and taking focus.
bool takesFocus(const QWidget *widget);
// The first Tab stop inside `scope` that can take the focus.
QWidget *firstStop(QWidget *scope);
// Where the focus settles in `scope`: its opening control (a FocusScope's),
// else its first Tab stop; null when it has none.
QWidget *home(QWidget *scope);
// Gives the focus to `starter` when it can take it, else home(scope), else
// the scope itself.
void settle(QWidget *starter, QWidget *scope);
// Watches the application's focus (once; later calls do nothing).
void install();

} // namespace focusrule
