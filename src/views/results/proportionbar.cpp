/*
 * Draws the palette breakdown's colour families as one rounded bar of side-by-side segments and
 * shows a family's label and count as a tooltip over its segment. segments() is the one source of
 * geometry: painting and tooltip hit-testing both work it out again from the current width, so
 * what is hovered is what is drawn. Segment i belongs to families[i]. The breakdown is held by
 * reference, so it must outlive the bar.
 */
#include "views/results/proportionbar.h"

#include "views/results/paintedge.h"
#include "views/shared/contrast.h"
#include "views/shared/hexcolour.h"
#include "views/shared/theme.h"
#include "views/shared/tooltiprule.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {
constexpr int barHeight = 16;
constexpr qreal barRadius = Theme::Radius::tiny;
constexpr qreal barGap = Theme::Space::xxs;
// Handed to segmentWidths with the gap, along with the counts and total.
constexpr qreal segmentMinimum = 2;
} // namespace

ProportionBar::ProportionBar(const PaletteBreakdown &breakdown, QWidget *parent)
    : QWidget(parent), m_breakdown(breakdown)
{
    setObjectName(QStringLiteral("paletteBar"));
    setAccessibleName(QStringLiteral("Colour family shares"));
    // Height is fixed and width is free, so only the segment widths change as the bar is resized.
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ProportionBar::sizeHint() const
{
    return QSize(200, barHeight);
}

QSize ProportionBar::minimumSizeHint() const
{
    // A zero minimum width lets layouts squeeze the bar down to nothing.
    return QSize(0, barHeight);
}

// Lays the widths out left to right with barGap between them, so with widths {50, 30} the second
// segment starts at 50 + barGap. Painting and tooltips index families by segment position, so they
// rely on one width per family.
QList<QRectF> ProportionBar::segments() const
{
    QList<int> counts;
    for (const PaletteBreakdown::Family &f : m_breakdown.families)
        counts << f.count;
    const QList<qreal> widths =
        PaletteBreakdown::segmentWidths(counts, m_breakdown.total, width(), barGap, segmentMinimum);
    QList<QRectF> out;
    qreal x = 0;
    for (qreal w : widths) {
        out << QRectF(x, 0, w, barHeight);
        x += w + barGap;
    }
    return out;
}

bool ProportionBar::event(QEvent *event)
{
    // Gaps between segments belong to no rectangle, so hovering a gap or the space past the last
    // segment hides any tooltip, marks the event ignored and still reports it handled.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QList<QRectF> rects = segments();
        for (int i = 0; i < rects.size(); ++i) {
            if (rects.at(i).contains(help->pos())) {
                const PaletteBreakdown::Family &f = m_breakdown.families.at(i);
                // The text is the family's label, a middle dot and its count, and the segment's
                // rectangle is passed along with it.
                tooltiprule::show(help->globalPos(),
                                  colourfamily::label(f.family) + QStringLiteral(" · ") +
                                      QString::number(f.count),
                                  this, rects.at(i).toAlignedRect());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void ProportionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Clipping to the rounded outline gives the first and last square segments the bar's rounded
    // ends.
    const QPainterPath bar = Theme::roundedRect(QRectF(rect()), barRadius);
    p.setClipPath(bar);
    p.setPen(Qt::NoPen);
    const QColor surface = Theme::background().color();
    const QList<QRectF> rects = segments();
    for (int i = 0; i < rects.size(); ++i) {
        const QColor swatch = colourFromHex(PaletteBreakdown::swatchHex(m_breakdown.families.at(i).family));
        p.setBrush(swatch);
        p.drawRect(rects.at(i));
        // An edge is drawn only where contrast::needsEdge judges the swatch too close to the
        // background; it is cut to the bar's outline so it follows the rounded ends.
        if (contrast::needsEdge(swatch, surface)) {
            QPainterPath segment;
            segment.addRect(rects.at(i));
            paintEdge(p, segment.intersected(bar));
        }
    }
}
