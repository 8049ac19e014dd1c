#pragma once

#include "views/results/palettebreakdown.h"

#include <QList>
#include <QStaticText>
#include <QWidget>

// One row per family: swatch, label, a meter of its share and the numbers.
class FamilyRows : public QWidget
{
public:
    FamilyRows(const PaletteBreakdown &breakdown, QWidget *parent);

    int rowsHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static const QFont &labelFont();
    static const QFont &numberFont();

    const PaletteBreakdown &m_breakdown;
    QList<QStaticText> m_labels;
    QList<QStaticText> m_numbers;
};
