#pragma once

#include <QAccessibleWidget>

// What assistive technology hears of a page or a sheet (a FocusScope) when
// the focus rests on it: while a busy control waits, at start, or when it
// has no control to open on. A sheet is a dialog, a page a pane, each named
// by the title the user sees: its accessible name, else its window title.
// Qt would report a page as an unnamed filler, and a sheet that is no window
// of its own without a name.
class ScopeAccessible : public QAccessibleWidget
{
public:
    ScopeAccessible(QWidget *scope, QAccessible::Role role);

    // Installs the factory that gives every FocusScope this interface; once,
    // on the first page or sheet made.
    static void install();

    QString text(QAccessible::Text t) const override;
};
