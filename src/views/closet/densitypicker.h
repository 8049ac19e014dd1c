#pragma once

#include "views/closet/closetgrid.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

// One segment of the density picker: the density's symbol and label.
class DensitySegment : public QAbstractButton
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

// The segmented choice between the grid's densities. The selection is the
// caller's: a click emits densityChosen() and the page sets it back.
class DensityPicker : public QWidget
{
    Q_OBJECT
public:
    explicit DensityPicker(QWidget *parent = nullptr);

    Density density() const { return m_density; }
    void setDensity(Density density);
    DensitySegment *segment(Density density) const;

Q_SIGNALS:
    void densityChosen(Density density);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Density m_density = Density::Comfortable;
    QList<DensitySegment *> m_segments;
};
