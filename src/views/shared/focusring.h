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

} // namespace focusring
