#pragma once

#include "views/shared/panel.h"

#include <optional>

// A box of the wizard: a panel half a point in from its edges, optionally
// with an accent bar along its leading edge.
class WizardBox : public Panel
{
    Q_OBJECT
public:
    WizardBox(ThemeColor fill, ThemeColor border, qreal radius, QWidget *parent = nullptr);
    void setAccentBar(std::optional<ThemeColor> colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<ThemeColor> m_bar;
};
