/*
 * Keeps the route list and emits pathChanged on each change. setPath skips an equal path and pop
 * skips an empty one.
 */
#include "views/shell/navigator.h"

Navigator::Navigator(QObject *parent) : QObject(parent) {}

void Navigator::setPath(const Path &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
}

void Navigator::push(const Route &route)
{
    m_path.append(route);
    Q_EMIT pathChanged();
}

void Navigator::pop()
{
    if (m_path.isEmpty())
        return;
    m_path.removeLast();
    Q_EMIT pathChanged();
}
