/*
 * A key press and its release work as a pair: press notes which key went down on which item, and
 * release uses up that note and reports the item only if it is still current.
 */
#include "views/shared/itemkeypress.h"

#include "views/shared/keyrule.h"

#include <QKeyEvent>

ItemKeyPress::ItemKeyPress(Item item) : m_item(item) {}

bool ItemKeyPress::acts(const QKeyEvent *event) const
{
    const bool key = m_item == Item::Link ? keyrule::isPressKey(event->key()) : event->key() == Qt::Key_Space;
    // Masking out KeypadModifier lets the keypad's Enter count; any other modifier, Shift
    // included, leaves the key to the window.
    return key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool ItemKeyPress::press(QKeyEvent *event, int current)
{
    if (!acts(event) || current < 0)
        return false;
    event->accept();
    m_key = event->key();
    m_down = current;
    return true;
}

int ItemKeyPress::release(QKeyEvent *event, int current)
{
    if (!acts(event) || event->key() != m_key || m_down < 0) {
        event->ignore();
        return -1;
    }
    event->accept();
    const int down = m_down;
    m_down = -1;
    // m_down is cleared before the comparison, so a second release reports nothing. A key pressed
    // on item 3 and released while 4 is current is accepted but gives -1.
    return down == current ? down : -1;
}
