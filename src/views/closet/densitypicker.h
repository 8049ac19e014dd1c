#pragma once

#include "views/closet/closetgrid.h"
#include "views/closet/pickersegment.h"

#include <QList>
#include <QWidget>

// The segmented choice between the grid's densities. The selection is the
// caller's: a click emits densityChosen() and the page sets it back.
class DensityPicker : public QWidget
{
    Q_OBJECT
public:
    explicit DensityPicker(QWidget *parent = nullptr);

    Density density() const { return m_density; }
    void setDensity(Density density);

Q_SIGNALS:
    void densityChosen(Density density);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Density m_density = Density::Comfortable;
    // In the order of density::all().
    QList<PickerSegment *> m_segments;
};
