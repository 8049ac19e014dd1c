#pragma once

#include <QWidget>

// The small clay dot before a tip.
class TipDot : public QWidget
{
public:
    TipDot(const QFont &font, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_ascent;
};
