#pragma once

class QStyleOptionViewItem;
class QWidget;

// When a control draws its focus ring: while it has the focus and the
// keyboard was the last thing used, whatever brought the focus there (Tab,
// a shortcut, a popup or sheet closing, the program). A mouse press hides
// every ring until the next key, so a clicked control keeps none that could
// read as a selection.
//
//     if (focusring::shows(this))
//         Theme::paintFocusRing(p, r, radius);
//
// A kit button asks through TWAbstractButton::paintFocusRing.
//
// The watch repaints the focused control when the last input changes
// between keyboard and pointer.
namespace focusring {

bool shows(const QWidget *widget);

// The same rule for an item of a view (a tile, a row): the view's current
// item while the view shows its focus.
//
//     if (focusring::showsItem(option))
//         Theme::paintFocusRing(*painter, tile, radius);
bool showsItem(const QStyleOptionViewItem &option);

// Whether the widget that took the focus last took it by a click (the
// widget under the pointer), not from the keyboard or the program. What a
// click focuses is already in sight and must not be scrolled.
bool byPointer();

// Starts watching input and focus changes (painting a ring does it too);
// call it before byPointer() is asked, or the first click is missed.
void watch();

} // namespace focusring
