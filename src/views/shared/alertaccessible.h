#pragma once

#include "views/shared/accessibleregistry.h"

#include <QAccessibleWidget>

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
    accessibleregistry::add<Widget, Interface<Widget>>();
}

} // namespace alertaccessible
