#pragma once

#include "views/shared/panel.h"

// The pieces the settings page is built from each paint themselves from the
// theme; the selectable ones are checkable buttons whose check state is the
// page's choice (a click only emits clicked()), so assistive technologies
// read the selection as "checked".

// A card of the page: its content on the raised surface.
class SettingsCard : public Panel
{
    Q_OBJECT
public:
    explicit SettingsCard(QWidget *parent = nullptr);
};
