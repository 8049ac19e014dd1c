#pragma once

class QWidget;

// When a control draws its focus ring: only while it has the focus and got
// it from the keyboard (Tab, Shift+Tab, a shortcut). A click, a page change
// or a sheet that moves the focus leaves no ring that could read as a
// selection.
//
//     if (focusring::shows(this))
//         Theme::paintFocusRing(p, r, radius);
namespace focusring {

bool shows(const QWidget *widget);

// Whether the widget that took the focus last took it by a click (the
// widget under the pointer), not from the keyboard or the program. What a
// click focuses is already in sight and must not be scrolled.
bool byPointer();

// Starts watching focus changes (painting a ring does it too); call it
// before byPointer() is asked, or the first click is missed.
void watch();

} // namespace focusring
