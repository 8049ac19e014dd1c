/*
 * Clicks the button on Return or keypad Enter; returns whether the key was consumed.
 */
#include "views/shared/pressedbyreturn.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool pressedByReturn(QAbstractButton *button, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    button->click();
    return true;
}
