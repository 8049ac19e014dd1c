#pragma once

#include "views/shared/focusrule.h"

#include <QDialog>

class QKeyEvent;

// What every sheet of the window is: a dialog that says where it opens and
// what Return does, and closes on Escape and Ctrl+W. The sheet layer asks it
// for its opening control when it presents it.
//
//   - openingControl(): where the user types or acts first (a form's name,
//     a picker's search, a question's safe answer); none: the first Tab stop
//     that deletes nothing and is no choice (focusrule::home).
//   - defaultAction(): what Return and Enter run when the focused control
//     has no action of its own for them (a text field, a list); a button
//     or a choice does its own, a multi-line editor keeps its own Return
//     (keyrule::takeDefaultAction). None by default.
//   - cancel(): what Escape does; it closes the sheet unless a sheet says
//     otherwise (a wizard goes a step back). Ctrl+W always closes it.
//
// Assistive technology hears a dialog named by its accessible name, else
// its window title (ScopeAccessible): set the title the user sees.
//
// Tab goes round the sheet's controls in reading order (taborder::follow)
// from the moment it shows; a sheet that makes controls later follows its
// chain again.
//
// A sheet never handles these keys in a keyPressEvent of its own: Return
// and Enter reach defaultAction() before any keyPressEvent of the sheet's.
class Sheet : public QDialog, public FocusScope
{
    Q_OBJECT
public:
    explicit Sheet(QWidget *parent = nullptr);

    // Runs the default action, as Return does.
    virtual void defaultAction() {}

protected:
    virtual void cancel() { reject(); }
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
