#pragma once

#include <QAbstractButton>

class QPainter;

// The base of every button the views draw themselves. It takes the focus
// from Tab (a click leaves the focus where it was, as desktop buttons do),
// and Space, Return and Enter press it the way Qt presses a button by Space:
// down on the key's press, clicked on its release, and only while the same
// button kept the focus. So a Return that lands on another control or
// starts in a field never clicks the button that has the focus when the key
// comes up, and a held key presses once (keyrule drops its repeats).
//
// Every such button has an action of its own, so Return does it, as on the
// Linux desktop: a choice (a tile or swatch that picks a value, a switch, a
// segment, a filter chip) is chosen or toggled by Return as by Space; the
// sheet's or page's default action runs from controls that have none (text
// fields, lists). Choices of one exclusive group are one Tab stop, the
// chosen one, as a radio group is; the arrow keys move the choice within
// the group.
//
// A button busy with its work that disables itself while it has the focus
// keeps it: the focus waits on the page or sheet round it and comes back
// when the button is enabled again (focusrule::wait), rather than moving on
// to the next control, which may be a choice that Space would change. A
// button whose work is done before it disables itself (Stop once the answer
// is in, New chat on an empty chat) hands the focus over first
// (focusrule::handOver), so it never waits for a button that will not come
// back.
//
// The focus ring follows the last input (focusring::shows): drawn while
// the button has the focus and the keyboard was used last, never after a
// click. A subclass draws its ring with paintFocusRing() in its own shape.
//
// A button that deletes something (a remove cross, Remove, Delete, "Clear
// everything…") says so once with setDestructive(); the danger looks set it
// themselves. The focus never opens or settles on one, nor on a choice,
// which Space would change (focusrule::home).
// The button repaints when the pointer comes and goes, so a subclass draws
// its hover from underMouse().
//
// Assistive technology hears every such button through one interface
// (TWButtonAccessible): a push button for an action; for a checkable choice
// a radio button when it is one of an exclusive set, else a check box (a
// switch, a filter chip); a checkable action of an exclusive set (a
// sidebar section) is a page tab. Its press and toggle do what a click does.
class TWAbstractButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Role { Action, Choice };

    explicit TWAbstractButton(QWidget *parent = nullptr, Role role = Role::Action);

    Role role() const { return m_role; }
    // Whether Space changes the value the button stands for.
    bool isChoice() const { return m_role == Role::Choice; }
    bool isDestructive() const { return m_destructive; }
    void setDestructive(bool destructive);

    // One of a set of which the page keeps one chosen (it checks the
    // chosen one itself), so assistive technology hears it as a radio
    // button or a page tab. Qt's auto-exclusive buttons and exclusive
    // button groups are such sets already.
    bool isExclusiveChoice() const;
    void setExclusiveChoice(bool exclusive);

protected:
    // Whether the ring shows now.
    bool showsFocusRing() const;
    // Draws the theme's focus ring along a rounded rectangle when it shows.
    void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius) const;
    // The same ring in the colour that stands out from the fill it lies on
    // and the button's own outline, if it draws one (contrast::ringOn).
    void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                        const QColor &border = QColor()) const;

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab call this, and so does Qt's setEnabled(false) on the
    // button that has the focus (through focusNextChild()), but only while
    // the button's parent is enabled: disabled with its page, the button is
    // not asked, Qt clears the focus, and the focus rule's watcher gives it
    // back when the page is enabled again. Disabled, the button hands the
    // focus to wait().
    bool focusNextPrevChild(bool next) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Makes this the only Tab stop of its exclusive group.
    void takeGroupTabStop();

    Role m_role;
    bool m_destructive = false;
    bool m_exclusiveChoice = false;
};
