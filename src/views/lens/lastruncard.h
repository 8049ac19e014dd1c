#pragma once

#include "model/tone.h"

#include <QAbstractButton>

class TextBlock;

// "Open last result": a raised card that is one button.
class LastRunCard : public QAbstractButton
{
public:
    LastRunCard(Tone tone, QWidget *parent);
    TextBlock *when;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
