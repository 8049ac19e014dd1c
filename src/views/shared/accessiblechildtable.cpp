/*
 * Deletes every part interface the table registered, by its id, when the table itself is
 * destroyed.
 */
#include "views/shared/accessiblechildtable.h"

AccessibleChildTable::~AccessibleChildTable()
{
    for (QAccessible::Id id : std::as_const(m_ids))
        QAccessible::deleteAccessibleInterface(id);
}
