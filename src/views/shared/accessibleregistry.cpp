#include "views/shared/accessibleregistry.h"

#include <QHash>
#include <QList>

namespace {

struct Registry
{
    QHash<QString, accessibleregistry::ClassMaker> byClass;
    QList<accessibleregistry::Maker> byObject;
};

Registry &registry()
{
    static Registry r;
    return r;
}

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (!object)
        return nullptr;
    const Registry &r = registry();
    if (const auto found = r.byClass.constFind(className); found != r.byClass.constEnd()) {
        if (QAccessibleInterface *made = (*found)(object))
            return made;
    }
    for (accessibleregistry::Maker make : r.byObject) {
        if (QAccessibleInterface *made = make(className, object))
            return made;
    }
    return nullptr;
}

void installOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void accessibleregistry::add(const char *className, ClassMaker make)
{
    installOnce();
    QHash<QString, ClassMaker> &byClass = registry().byClass;
    const QString name = QString::fromLatin1(className);
    if (!byClass.contains(name))
        byClass.insert(name, make);
}

void accessibleregistry::add(Maker make)
{
    installOnce();
    QList<Maker> &makers = registry().byObject;
    if (!makers.contains(make))
        makers.append(make);
}
