/*
 * Creates the action as a child of scope and adds it there; both sequences are set because Return
 * and keypad Enter are distinct keys.
 */
#include "views/shared/submitaction.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace submitaction {

QAction *make(QWidget *scope)
{
    auto *action = new QAction(scope);
    action->setObjectName(QStringLiteral("submitAction"));
    action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    scope->addAction(action);
    return action;
}

} // namespace submitaction
