#include "views/shared/pickeraccessible.h"

#include "views/shared/itemlistaccessible.h"
#include "views/shared/themedpicker.h"

#include <QAbstractItemView>

namespace {

// Whether a list is the open list of a ThemedPicker: Qt keeps it in a popup
// frame that is the picker's child.
bool isPickerList(const QAbstractItemView *list)
{
    for (const QObject *o = list->parent(); o; o = o->parent()) {
        if (qobject_cast<const ThemedPicker *>(o))
            return true;
    }
    return false;
}

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    // Asked for the most derived class first (Qt's private list class), so
    // this answers before Qt's item view interface.
    auto *list = qobject_cast<QAbstractItemView *>(object);
    if (!list || !isPickerList(list))
        return nullptr;
    return new ItemListAccessible(list);
}

} // namespace

void pickeraccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}
