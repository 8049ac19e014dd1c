#pragma once

#include "model/tone.h"

#include <QAbstractButton>

// A round colour swatch for one tone; the chosen one is ringed.
class ToneSwatch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToneSwatch(Tone tone, QWidget *parent = nullptr);
    Tone tone() const { return m_tone; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Tone m_tone;
};
