/*
 * A fixed-width popover for the server address help that keeps a click on its own button from
 * reopening it.
 */
#include "views/settings/addresshelppopup.h"

#include <QMouseEvent>

namespace {
constexpr int helpWidth = 400;
} // namespace

AddressHelpPopup::AddressHelpPopup(QWidget *parent) : Popover(parent)
{
    setObjectName(QStringLiteral("addressHelp"));
    setAccessibleName(QStringLiteral("Finding the server address"));
    setFixedWidth(helpWidth);
}

void AddressHelpPopup::mousePressEvent(QMouseEvent *event)
{
    // A press outside the popup that lands on the anchor button is not replayed to the button
    // after the popup closes.
    if (anchor() && !rect().contains(event->position().toPoint())) {
        const QPoint local = anchor()->mapFromGlobal(event->globalPosition().toPoint());
        if (anchor()->rect().contains(local))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    Popover::mousePressEvent(event);
}
