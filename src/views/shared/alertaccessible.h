#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1String>

// How a widget that shows a line of text is heard: as static text, or as an
// alert message while it reports a failure (its isAlert()), so a screen
// reader speaks it as it appears. `Widget` is a QObject with isAlert().
namespace alertaccessible {

template <class Widget> class Interface : public QAccessibleWidget
{
public:
    explicit Interface(Widget *widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        return static_cast<const Widget *>(widget())->isAlert() ? QAccessible::AlertMessage
                                                                : QAccessible::StaticText;
    }
};

// Installs the factory that gives every `Widget` this interface; once per
// class, however often it is called.
template <class Widget> void install()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (className != QLatin1String(Widget::staticMetaObject.className()))
                return nullptr;
            if (auto *widget = qobject_cast<Widget *>(object))
                return new Interface<Widget>(widget);
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace alertaccessible
