#pragma once

#include "model/tone.h"
#include "views/shared/twabstractbutton.h"

// One icon to choose, in a rounded cell drawn in the chosen tone once chosen.
// Space chooses it, as it does a radio button; Return is left to the
// sheet, whose default action it is.
class IconCell : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit IconCell(const QString &symbol, QWidget *parent = nullptr);
    QString symbol() const { return m_symbol; }
    void setTone(Tone tone);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Tone m_tone = Tone::Sage;
};
