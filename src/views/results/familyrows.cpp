/*
 * Paints one row per colour family in the breakdown: a rounded swatch, the family's label, a track
 * whose fill matches the family's percentage, and "count · percent" flush against the right edge.
 * The constructor prepares the labels and numbers as static text once, in family order, so
 * paintEvent reaches them by the same index as the families. The widget keeps a reference to the
 * breakdown, which must therefore outlive it. The height is fixed from the number of families.
 */
#include "views/results/familyrows.h"

#include "views/results/paintedge.h"
#include "views/shared/contrast.h"
#include "views/shared/hexcolour.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int listSpacing = Theme::Space::m;
constexpr int swatchSide = 24;
constexpr qreal swatchRadius = Theme::Radius::small;
constexpr int rowSpacing = Theme::Space::m;
constexpr int labelColumn = 140;
constexpr int meterHeight = 8;
constexpr int numberColumn = 70;

// "3 · 25%", "Sage & olive · 3": whole decimal numbers in any locale.
QString countText(int count, int percent)
{
    // A count of 3 at 25% gives "3 · 25%".
    return QStringLiteral("%1 · %2%").arg(QString::number(count), QString::number(percent));
}
} // namespace

FamilyRows::FamilyRows(const PaletteBreakdown &breakdown, QWidget *parent)
    : QWidget(parent), m_breakdown(breakdown)
{
    setObjectName(QStringLiteral("paletteFamilies"));
    setAccessibleName(QStringLiteral("Colour families"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height depends only on how many families there are, so it is fixed once here.
    setFixedHeight(rowsHeight());
    // The rows' texts never change: laid out once, not on every paint.
    for (const PaletteBreakdown::Family &f : m_breakdown.families) {
        const int percent = PaletteBreakdown::percentage(f.count, m_breakdown.total);
        // Each label is cut to the label column's width before it is prepared, so it never runs
        // into the meter.
        m_labels << preparedPlainText(
            QFontMetricsF(labelFont()).elidedText(colourfamily::label(f.family), Qt::ElideRight, labelColumn),
            labelFont());
        m_numbers << preparedPlainText(countText(f.count, percent), numberFont());
    }
}

int FamilyRows::rowsHeight() const
{
    const auto n = int(m_breakdown.families.size());
    // Three families take 3 × 24 plus two list spacings. With none the height is 0, rather than
    // minus one spacing.
    return n == 0 ? 0 : n * swatchSide + (n - 1) * listSpacing;
}

QSize FamilyRows::sizeHint() const
{
    // A fixed preferred width of 480.
    return QSize(480, rowsHeight());
}

QSize FamilyRows::minimumSizeHint() const
{
    // Room for the swatch, the label and number columns and the three spacings between them. The
    // meter may shrink to nothing.
    return QSize(swatchSide + labelColumn + numberColumn + 3 * rowSpacing, rowsHeight());
}

void FamilyRows::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF labelMetrics(labelFont());
    const QFontMetricsF numberMetrics(numberFont());
    // The meter starts after the swatch, a spacing, the label column and a spacing.
    const qreal meterLeft = swatchSide + rowSpacing + labelColumn + rowSpacing;
    // It ends a spacing and a number column short of the right edge, clamped at zero when the
    // widget is too narrow.
    const qreal meterWidth = qMax<qreal>(0, width() - meterLeft - rowSpacing - numberColumn);
    qreal y = 0;
    for (int i = 0; i < m_breakdown.families.size(); ++i) {
        const PaletteBreakdown::Family &f = m_breakdown.families.at(i);
        const QColor swatch = colourFromHex(PaletteBreakdown::swatchHex(f.family));
        p.setPen(Qt::NoPen);
        p.setBrush(swatch);
        const QPainterPath square = Theme::roundedRect(QRectF(0, y, swatchSide, swatchSide), swatchRadius);
        p.drawPath(square);
        // An edge is drawn only when the swatch is too close to the page background to show its
        // own outline.
        if (contrast::needsEdge(swatch, Theme::background().color()))
            paintEdge(p, square);

        // Each text centred on the row's height, as a single line in its
        // column.
        p.setFont(labelFont());
        p.setPen(Theme::text().color());
        // The label is centred on the swatch's height: y + (24 - height) / 2.
        p.drawStaticText(QPointF(swatchSide + rowSpacing, y + (swatchSide - labelMetrics.height()) / 2),
                         m_labels.at(i));

        const int percent = PaletteBreakdown::percentage(f.count, m_breakdown.total);
        const qreal meterTop = y + (swatchSide - meterHeight) / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::inkTint().color());
        p.drawPath(
            Theme::roundedRect(QRectF(meterLeft, meterTop, meterWidth, meterHeight), meterHeight / 2.0));
        // The fill is the track's width times the share. A 200-wide track at 25% fills 50.
        const qreal fill = meterWidth * percent / 100.0;
        // A share of 0% draws no fill, only the track.
        if (fill > 0) {
            p.setBrush(swatch);
            // The radius is capped at half the fill's width, so a fill narrower than the meter's
            // height stays round: a fill of 4 gets a radius of 2, not 4.
            const QPainterPath filled = Theme::roundedRect(QRectF(meterLeft, meterTop, fill, meterHeight),
                                                           qMin(fill, qreal(meterHeight)) / 2.0);
            p.drawPath(filled);
            // The fill lies on the meter's track.
            if (contrast::needsEdge(swatch, Theme::inkTint().color()))
                paintEdge(p, filled);
        }

        p.setFont(numberFont());
        p.setPen(Theme::textMuted().color());
        const QStaticText &number = m_numbers.at(i);
        // The number is right-aligned by placing it its own advance to the left of the widget's
        // right edge.
        p.drawStaticText(QPointF(width() - numberMetrics.horizontalAdvance(number.text()),
                                 y + (swatchSide - numberMetrics.height()) / 2),
                         number);
        // Each row is one swatch high, followed by the list spacing.
        y += swatchSide + listSpacing;
    }
}

const QFont &FamilyRows::labelFont()
{
    static const QFont f = Theme::font(Theme::Text::callout, QFont::DemiBold);
    return f;
}

const QFont &FamilyRows::numberFont()
{
    static const QFont f = Theme::font(Theme::Text::mono);
    return f;
}
