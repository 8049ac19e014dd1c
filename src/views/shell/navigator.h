#pragma once

#include "views/shell/route.h"

#include <QList>
#include <QObject>

// The window's navigation path: the routes pushed over the chosen section's
// page, oldest first. The content view alone decides which page a route
// shows; pages only push and pop. GUI thread only.
class Navigator : public QObject
{
    Q_OBJECT
public:
    using Path = QList<Route>;

    explicit Navigator(QObject *parent = nullptr);

    Path path() const { return m_path; }
    bool isEmpty() const { return m_path.isEmpty(); }

    // Stores the path; observers hear of it only when it differs from the
    // current one. Emptying the stack is setPath({}).
    void setPath(const Path &path);
    // Appends the route; always notifies, also for a route equal to the last.
    void push(const Route &route);
    // Drops the last route (the back button, Alt+Left, a page's own
    // dismiss); nothing happens at the root.
    void pop();

Q_SIGNALS:
    void pathChanged();

private:
    Path m_path;
};
