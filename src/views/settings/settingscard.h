#pragma once

#include "views/shared/theme.h"

#include <QWidget>

// The pieces the settings page is built from each paint themselves from the
// theme; the selectable ones are checkable buttons whose check state is the
// page's choice (a click only emits clicked()), so assistive technologies
// read the selection as "checked".

// A card of the page: its content on the raised surface.
class SettingsCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal radius = Theme::Radius::card;
    explicit SettingsCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
