#include "views/shared/itemkeypress.h"

#include <QKeyEvent>

ItemKeyPress::ItemKeyPress(QList<int> keys) : m_keys(std::move(keys)) {}

bool ItemKeyPress::acts(const QKeyEvent *event) const
{
    return m_keys.contains(event->key()) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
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
    return down == current ? down : -1;
}
