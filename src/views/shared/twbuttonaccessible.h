#pragma once

#include <QAccessibleWidget>

class TWAbstractButton;

// What assistive technology hears of a TWAbstractButton: its role from what
// the button is (see TWAbstractButton), its checked state, and actions that
// click it. Qt's own button interface toggles a checkable button behind
// its back (setChecked, no click): a section of the sidebar would show
// checked beside the open one and open nothing, and a choice the page keeps
// would change with no word to the page. A click does what the mouse does,
// signals included, and the page sets the check state.
class TWButtonAccessible : public QAccessibleWidget
{
public:
    explicit TWButtonAccessible(TWAbstractButton *button);

    // Installs the factory that gives every TWAbstractButton this
    // interface; once, on the first button made.
    static void install();

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    TWAbstractButton *button() const;
};
