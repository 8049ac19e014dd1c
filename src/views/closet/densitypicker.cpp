/*
 * Shows one checkable segment per density, in density::all() order, inside a painted track. A
 * click emits densityChosen but leaves the check marks to setDensity, which the page calls back.
 */
#include "views/closet/densitypicker.h"

#include "views/shared/segmentpaint.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int inset = Theme::Space::xxs;
} // namespace

DensityPicker::DensityPicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("densityPicker"));
    setAccessibleName(tr("Density"));
    setToolTip(tr("Tile density"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(0);
    for (Density d : density::all()) {
        auto *segment = new PickerSegment(density::label(d), density::symbol(d), this);
        segment->setObjectName(QStringLiteral("density") + density::label(d));
        connect(segment, &QAbstractButton::clicked, this, [this, d] {
            // The check state is the page's choice, not the click's.
            setDensity(m_density);
            Q_EMIT densityChosen(d);
        });
        m_segments.append(segment);
        row->addWidget(segment);
    }
    setDensity(m_density);
}

void DensityPicker::setDensity(Density density)
{
    m_density = density;
    // Index i pairs with density::all() because the segments were appended in that order.
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setChecked(density::all().at(i) == density);
    update();
}

void DensityPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    segmentpaint::paintTrack(p, *this);
}
