#pragma once

#include <QAccessibleWidget>

class Popover;

// What assistive technology hears of a popover: a dialog with its name,
// held by the window it opened from. Qt lists a popup window nowhere (not
// among the application's windows, not among its parent's children), so a
// screen reader could neither read nor reach its controls; install() puts
// each shown popover among its window's children and the window as its
// parent.
class PopoverAccessible : public QAccessibleWidget
{
public:
    explicit PopoverAccessible(Popover *popover);

    // Installs the factory that gives every popover this interface and
    // every top-level window one that lists its popovers; once, before the
    // first window is made (the application does it as it starts).
    static void install();

    QAccessibleInterface *parent() const override;
};
