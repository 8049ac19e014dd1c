#pragma once

#include "model/tone.h"
#include "views/shared/consultingview.h"

#include <QString>
#include <QVariantAnimation>
#include <QWidget>

// The icon on its tinted tile, ringed by three quarters of a rounded square
// that turns once every 0.9 s.
class ConsultingView::IconTile : public QWidget
{
public:
    IconTile(Tone tone, const QString &icon, QWidget *parent);

    void setSpinning(bool spinning);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone m_tone;
    QString m_icon;
    QVariantAnimation m_turn;
};
