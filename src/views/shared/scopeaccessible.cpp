#include "views/shared/scopeaccessible.h"

#include "views/shared/accessibleregistry.h"
#include "views/shared/focusrule.h"
#include "views/shared/plaintext.h"
#include "views/shared/popover.h"
#include "views/shared/popoveraccessible.h"

#include <QDialog>

namespace {

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    // Asked for the most derived class first: a page or sheet answers here,
    // before Qt's QWidget and QDialog interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Popovers and windows have interfaces of their own
    // (PopoverAccessible), which list the popovers a window shows. A page
    // made without a parent is no window: it is a pane before it is placed
    // as after, for Qt keeps the interface it makes first.
    if (!dynamic_cast<FocusScope *>(widget) || qobject_cast<Popover *>(widget) ||
        PopoverAccessible::isWindow(widget))
        return nullptr;
    return new ScopeAccessible(widget,
                               qobject_cast<QDialog *>(widget) ? QAccessible::Dialog : QAccessible::Pane);
}

} // namespace

ScopeAccessible::ScopeAccessible(QWidget *scope, QAccessible::Role role) : QAccessibleWidget(scope, role) {}

void ScopeAccessible::install()
{
    accessibleregistry::add(accessibleFor);
}

QString ScopeAccessible::text(QAccessible::Text t) const
{
    // A window's title may be a record's name.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return accessibleText(widget()->windowTitle());
    return QAccessibleWidget::text(t);
}
