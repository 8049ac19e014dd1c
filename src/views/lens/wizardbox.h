#pragma once

#include "views/shared/theme.h"

#include <QWidget>
#include <optional>

// A rounded box behind a group of widgets: a fill, a hairline border, and
// optionally a raised shadow or an accent bar along its leading edge.
class WizardBox : public QWidget
{
    Q_OBJECT
public:
    WizardBox(ThemeColor fill, ThemeColor border, qreal radius, QWidget *parent = nullptr);
    void setRaised(bool raised);
    void setAccentBar(std::optional<ThemeColor> colour);
    void setColours(ThemeColor fill, ThemeColor border);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeColor m_fill;
    ThemeColor m_border;
    qreal m_radius;
    bool m_raised = false;
    std::optional<ThemeColor> m_bar;
};
