#pragma once

#include "views/closet/closetgrid.h"
#include "views/shared/twabstractbutton.h"

// One segment of the density picker: the density's symbol and label.
class DensitySegment : public TWAbstractButton
{
    Q_OBJECT
public:
    DensitySegment(Density density, QWidget *parent = nullptr);
    Density density() const { return m_density; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Density m_density;
};
