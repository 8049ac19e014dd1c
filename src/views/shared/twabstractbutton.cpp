/*
 * Gives every self-drawn button its shared behaviour. The constructor registers the accessible
 * interface and, for a choice, moves its group's Tab stop to the button each time it becomes
 * checked. Return presses and releases are rewritten as Space events and passed to
 * QAbstractButton, so Return follows Space's path of down on press and click on release. The focus
 * ring is painted only when focusring::shows allows it, and focusNextPrevChild lets a disabled
 * button that has the focus keep it through focusrule::wait.
 */
#include "views/shared/twabstractbutton.h"

#include "views/shared/contrast.h"
#include "views/shared/focusring.h"
#include "views/shared/focusrule.h"
#include "views/shared/keyrule.h"
#include "views/shared/theme.h"
#include "views/shared/twbuttonaccessible.h"

#include <QButtonGroup>
#include <QKeyEvent>

TWAbstractButton::TWAbstractButton(QWidget *parent, Role role) : QAbstractButton(parent), m_role(role)
{
    TWButtonAccessible::install();
    setFocusPolicy(Qt::TabFocus);
    if (role == Role::Choice) {
        connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
            // Only a check moves the Tab stop, not an uncheck; the newly checked member then
            // clears TabFocus from the others.
            if (checked)
                takeGroupTabStop();
        });
    }
}

void TWAbstractButton::setDestructive(bool destructive)
{
    // Repaints only when the flag really changes.
    if (destructive == m_destructive)
        return;
    m_destructive = destructive;
    update();
}

void TWAbstractButton::takeGroupTabStop()
{
    // Qt does this once a button of the group has had the focus; doing it
    // on each choice holds from the start and for a choice made in code.
    QList<QAbstractButton *> group;
    if (QButtonGroup *buttons = this->group(); buttons && buttons->exclusive())
        group = buttons->buttons();
    else if (autoExclusive() && parentWidget())
        group = parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton *button : std::as_const(group)) {
        // Inside a QButtonGroup every checkable member counts; without a group only auto-exclusive
        // siblings do, so the other checkable children found on the parent keep their policy.
        if (!button->isCheckable() || (!this->group() && !button->autoExclusive()))
            continue;
        // The OR and AND-NOT touch only the TabFocus bit and keep the rest; for example
        // StrongFocus (Tab plus Click) becomes ClickFocus on the other members.
        const int policy =
            button == this ? button->focusPolicy() | Qt::TabFocus : button->focusPolicy() & ~Qt::TabFocus;
        button->setFocusPolicy(Qt::FocusPolicy(policy));
    }
}

bool TWAbstractButton::isExclusiveChoice() const
{
    if (m_exclusiveChoice || autoExclusive())
        return true;
    const QButtonGroup *buttons = group();
    return buttons && buttons->exclusive();
}

void TWAbstractButton::setExclusiveChoice(bool exclusive)
{
    m_exclusiveChoice = exclusive;
}

void TWAbstractButton::enterEvent(QEnterEvent *event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void TWAbstractButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

bool TWAbstractButton::showsFocusRing() const
{
    return focusring::shows(this);
}

void TWAbstractButton::paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius) const
{
    if (showsFocusRing())
        Theme::paintFocusRing(painter, rect, radius);
}

void TWAbstractButton::paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                                      const QColor &border) const
{
    if (showsFocusRing())
        Theme::paintFocusRing(painter, rect, radius, contrast::ringOn(fill, border));
}

void TWAbstractButton::keyPressEvent(QKeyEvent *event)
{
    if (!keyrule::isPlainReturn(event)) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    QKeyEvent space = keyrule::asSpace(event);
    QAbstractButton::keyPressEvent(&space);
    // The real event takes the acceptance the base gave the Space copy, so a parent sees Return
    // accepted or ignored just as Space would be.
    event->setAccepted(space.isAccepted());
}

void TWAbstractButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!keyrule::isPlainReturn(event)) {
        QAbstractButton::keyReleaseEvent(event);
        return;
    }
    QKeyEvent space = keyrule::asSpace(event);
    QAbstractButton::keyReleaseEvent(&space);
    event->setAccepted(space.isAccepted());
}

bool TWAbstractButton::focusNextPrevChild(bool next)
{
    // Disabled with the focus: busy, so the focus waits for it.
    if (!isEnabled() && window()->focusWidget() == this && focusrule::wait(this))
        return true;
    return QAbstractButton::focusNextPrevChild(next);
}
