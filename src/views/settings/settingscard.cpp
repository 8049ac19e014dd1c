#include "views/settings/settingscard.h"

#include "views/shared/theme.h"

SettingsCard::SettingsCard(QWidget *parent)
    : Panel(Theme::background(), std::nullopt, Theme::Radius::card, parent)
{
    setObjectName(QStringLiteral("settingsCard"));
    // One point kept free at the bottom for the soft shadow.
    setRaised(true, 1);
}
