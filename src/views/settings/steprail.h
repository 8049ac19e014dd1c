#pragma once

#include "model/tone.h"
#include "views/shell/appsection.h"

#include <QWidget>

// The rail beside a step card: the section's badge and, unless it is the
// last step, the line down to the next badge.
class StepRail : public QWidget
{
public:
    static constexpr int badge = 44;

    StepRail(AppSection section, Tone tone, bool isLast, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppSection m_section;
    Tone m_tone;
    bool m_isLast;
};
