#pragma once

#include "views/results/palettebreakdown.h"

#include <QList>
#include <QRectF>
#include <QWidget>

// The bar of the families' shares, each segment with its family and count
// as a tooltip.
class ProportionBar : public QWidget
{
public:
    ProportionBar(const PaletteBreakdown &breakdown, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QList<QRectF> segments() const;

protected:
    bool event(QEvent *event) override;

    void paintEvent(QPaintEvent *event) override;

private:
    const PaletteBreakdown &m_breakdown;
};
