#pragma once

#include "views/shared/panel.h"

// A card of the page: its content on the raised surface.
class SettingsCard : public Panel
{
    Q_OBJECT
public:
    explicit SettingsCard(QWidget *parent = nullptr);
};
