#pragma once

#include "views/settings/settingstexts.h"

#include <QVariantAnimation>
#include <QWidget>

// The status row's indicator: a small turning arc while a check runs, else a
// dot coloured by the state.
class StatusIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal dot = 9;
    static constexpr qreal spinner = 16;

    explicit StatusIndicator(QWidget *parent = nullptr);
    void setIndicator(settingspage::Indicator indicator);
    settingspage::Indicator indicator() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncTurning();
    settingspage::Indicator m_indicator = settingspage::Indicator::Attention;
    QVariantAnimation m_turn;
};
