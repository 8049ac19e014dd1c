#pragma once

#include <QAccessible>
#include <QHash>

// The interfaces of a control's parts that are no objects of their own (a
// list's rows, a widget's links), by number: each made the first time it is
// asked for, registered with QAccessible so it has an id that events and the
// bridge can name, and kept while the control's interface lives. Qt hands
// out the same part for the same number, as a screen reader expects of a
// child it has met before.
class AccessibleChildTable
{
public:
    AccessibleChildTable() = default;
    ~AccessibleChildTable();
    Q_DISABLE_COPY_MOVE(AccessibleChildTable)

    // The part at `index`, made by `make(index)` the first time.
    template <class Make> QAccessibleInterface *child(int index, Make make)
    {
        if (const auto found = m_ids.constFind(index); found != m_ids.constEnd())
            return QAccessible::accessibleInterface(*found);
        QAccessibleInterface *made = make(index);
        m_ids.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }

private:
    QHash<int, QAccessible::Id> m_ids;
};
