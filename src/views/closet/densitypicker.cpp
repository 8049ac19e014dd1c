#include "views/closet/densitypicker.h"

#include "views/shared/icons.h"
#include "views/shared/segmentpaint.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr qreal iconPoints = 11;
constexpr int padX = Theme::Space::sPlus;
constexpr int padY = Theme::Space::xsPlus;
constexpr int inset = Theme::Space::xxs;
constexpr int iconGap = Theme::Space::xsPlus;
} // namespace

DensitySegment::DensitySegment(Density density, QWidget *parent) : QAbstractButton(parent), m_density(density)
{
    setObjectName(QStringLiteral("density") + density::label(density));
    setText(density::label(density));
    setAccessibleName(density::label(density));
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(Theme::Text::label));
}

QSize DensitySegment::sizeHint() const
{
    const QFontMetrics fm(font());
    const int icon = qCeil(iconPoints * Theme::iconScale);
    return QSize(padX * 2 + icon + iconGap + fm.horizontalAdvance(text()),
                 qMax(fm.height(), icon) + 2 * padY);
}

void DensitySegment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor ink = segmentpaint::paintSegment(p, *this);
    const qreal icon = iconPoints * Theme::iconScale;
    const QRectF iconRect(padX, (height() - icon) / 2, icon, icon);
    Icons::paint(p, density::symbol(m_density), iconRect, iconPoints, ink);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(iconRect.right() + iconGap, 0, width() - iconRect.right() - iconGap, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}

DensityPicker::DensityPicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("densityPicker"));
    setAccessibleName(tr("Density"));
    setToolTip(tr("Tile density"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(0);
    for (Density d : density::all()) {
        auto *segment = new DensitySegment(d, this);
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
    for (DensitySegment *s : m_segments)
        s->setChecked(s->density() == density);
    update();
}

DensitySegment *DensityPicker::segment(Density density) const
{
    for (DensitySegment *s : m_segments) {
        if (s->density() == density)
            return s;
    }
    return nullptr;
}

void DensityPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    segmentpaint::paintTrack(p, *this);
}
