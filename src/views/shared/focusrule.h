#pragma once

#include <QList>
#include <qnamespace.h>

class QWidget;

// A part of the window the focus settles in when it has nowhere better to
// go: a page or a sheet. It names where the user types or acts first.
class FocusScope
{
public:
    virtual ~FocusScope() = default;
    // Where the focus opens: a control that deletes nothing and changes no
    // choice by Space (focusrule::opensOn). None, or one that cannot take
    // the focus now: the scope's first Tab stop of that kind.
    virtual QWidget *openingControl() const { return nullptr; }
};

// The one rule for where the focus goes after the focused control went
// away, was hidden or was disabled: to the control that started the flow
// (the one a sheet or a pushed page was opened from), else to the scope's
// opening control, else to its first Tab stop; always to a control that is
// shown and enabled. The scope's own choice (opening control or first stop)
// is never destructive nor a choice that Space would change (opensOn).
//
// The flows that know their starter call settle() as they end (a sheet that
// closes, a page popped off the path, a list that made its rows anew). For
// everything else install() puts a watcher on the application:
//   - when the focused control is hidden, deleted or disabled and Qt left
//     the focus nowhere or on its own pick (the next control in the chain,
//     which may be anywhere in the window), the focus settles in the page or
//     sheet that held the control, unless the code that made the change put
//     it somewhere in the same turn of the event loop;
//   - a control that is done hands the focus to its scope's opening control
//     (handOver()) before it goes or disables itself for good;
//   - a control busy with its work that disables itself while it has the
//     focus, and will come back, hands it to wait() instead: the focus waits
//     on the page or sheet that holds the control, which takes no Space,
//     Return or Enter while it waits, and goes back to the control when the
//     control is enabled again (unless the user took it elsewhere meanwhile);
//   - when the page or sheet that holds the focus is disabled as a whole
//     (Qt then clears the focus, asking no one), the focus comes back to the
//     same control when it is enabled again, unless it went elsewhere;
//   - every control that takes the focus while no pointer button is down is
//     scrolled into the viewport of each scroll area round it; for an item
//     view, its current item.
namespace focusrule {

// Whether the focus can rest on a widget: shown, enabled and taking focus.
bool takesFocus(const QWidget *widget);
// Whether pressing the widget deletes something: a kit button marked
// destructive (TWAbstractButton::setDestructive).
bool isDestructive(const QWidget *widget);
// Whether the focus may open or settle on a widget: it takes the focus, is
// not destructive, and is no choice that Space would change (a checkable
// button, a kit choice). A key pressed right after a page or sheet opens
// then changes nothing that is saved.
bool opensOn(const QWidget *widget);
// Which Tab stops tabStops() lists: those the keyboard reaches now (shown
// within the scope and enabled), or all, whatever their state.
enum class Stops { Reachable, All };
// The Tab stops inside `scope` (the scope itself left out; a popup's, a
// window of its own, too), in the order of its window's Tab chain.
QList<QWidget *> tabStops(const QWidget *scope, Stops which = Stops::Reachable);
// The Tab stop inside `scope` after `from` (before it when `next` is
// false), round the scope's reachable stops: the first (or last) when
// `from` is none of them, `from` itself when it is the only one; null when
// the scope has none.
QWidget *nextStop(const QWidget *scope, QWidget *from, bool next);
// The first Tab stop inside `scope` that the focus may open on.
QWidget *firstStop(QWidget *scope);
// The page or sheet a widget is in: the widget itself when it is one, else
// the innermost one round it in its window; null when there is none.
QWidget *scopeOf(QWidget *widget);
// Where the focus settles in `scope`: its opening control (a FocusScope's)
// when the focus may open on it, else its first Tab stop; null when it has
// none, and the focus then waits on the scope itself.
QWidget *home(QWidget *scope);
// Gives `control` the focus for `reason` as a page, sheet or popover that
// opens on it does: a one-line field that holds text gets its caret at the
// end with nothing selected (a multi-line one does so itself, TWTextEdit),
// so the key typed next adds to the text and never replaces it.
void openOn(QWidget *control, Qt::FocusReason reason);
// Gives the focus to `starter` when it can take it, else home(scope) (by
// openOn()), else the scope itself, for `reason` (a popup that closes hands
// it back for Qt::PopupFocusReason, which leaves the ring as it was).
void settle(QWidget *starter, QWidget *scope, Qt::FocusReason reason = Qt::OtherFocusReason);
// Gives a popover that has just been shown the focus by the page rule, so
// what is typed next goes there (Qt's popup leaves the window's focus on the
// control behind it): on its opening control (a FocusScope's) or its first
// control when the focus may open there (opensOn), else on the popover
// itself, which then takes it as a named object and a Tab stop of its own
// round, and from which the arrows go to its first or last control, as Tab
// and Shift+Tab do. As the popover hides, the focus goes back to `starter`,
// the control that opened it by key or by click, when given and still there.
void enterPopover(QWidget *popover, QWidget *starter = nullptr);
// A control that is done (its work ended, it goes or is disabled for good)
// and has the focus hands it to the opening control of the page or sheet it
// is in (home()), as it ends: Stop once the answer is in, New chat once the
// chat is empty. Nothing happens when it has not the focus.
void handOver(QWidget *control);
// Keeps the focus of a control that is busy and will come back, while it
// is disabled with the focus: the focus waits on the page or sheet that
// holds it, and comes back to the control once it is enabled again. False
// when nothing holds the control (no page or sheet round it), so the caller
// lets Qt move the focus on.
// Needs install().
bool wait(QWidget *control);
// Puts the watcher on the application (once; later calls do nothing). The
// application does this as it starts; a test that builds windows without it
// does it through its test bed.
void install();

} // namespace focusrule
