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
    // every window (isWindow) one that lists its popovers; once, before the
    // first window is made (the application does it as it starts).
    static void install();
    // Whether a widget is heard as a window: a main window, or a widget
    // shown as a window of its own (a view shown alone). A control made
    // without a parent, not yet placed, is not one.
    static bool isWindow(const QWidget *widget);

    QAccessibleInterface *parent() const override;
};
