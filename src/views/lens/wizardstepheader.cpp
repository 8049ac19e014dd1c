/*
 * Draws a centred row of three numbered step markers, each a circle and a label, joined by short
 * connectors. A stretch keeps a hairline rule at the bottom, under the row. setPosition records
 * the current step, rewrites the accessible name and repaints. Markers up to and including the
 * position are filled with ink, and only the current marker's label uses full text colour.
 */
#include "views/lens/wizardstepheader.h"

#include "views/shared/hairline.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {
constexpr int markerGap = Theme::Space::xsPlus;
constexpr int markerCircle = 20;
constexpr int connectorWidth = 14;
constexpr int connectorMargin = Theme::Space::xxs;
constexpr int headerPadUpDown = Theme::Space::sPlus;

const QStringList &markerLabels()
{
    // paintEvent indexes these directly for every i below markerCount, so the list must hold
    // markerCount entries.
    static const QStringList labels = {QStringLiteral("Describe"), QStringLiteral("Review"),
                                       QStringLiteral("Name")};
    return labels;
}

QFont markerLabelFont()
{
    return Theme::font(Theme::Text::caption, QFont::DemiBold);
}
} // namespace

WizardStepHeader::WizardStepHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lensWizardHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Step 1 of 3: Describe"));
    // The rule under the markers.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(new Hairline(this));
}

void WizardStepHeader::setPosition(int position)
{
    m_position = position;
    // E.g. position 1 reads "Step 2 of 3: Review"; a position outside 0 to 2 gets an empty label
    // from value().
    setAccessibleName(QStringLiteral("Step %1 of %2: %3")
                          .arg(position + 1)
                          .arg(markerCount)
                          .arg(markerLabels().value(position)));
    update();
}

QSize WizardStepHeader::sizeHint() const
{
    // A width of 0 leaves the width to the Expanding policy; the height is the 20-point circle,
    // padding above and below, and the hairline.
    return QSize(0, qCeil(markerCircle + 2 * headerPadUpDown + Theme::hairlineWidth));
}

void WizardStepHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = markerLabelFont();
    const QFontMetricsF fm(labelFont);
    const QFont numberFont = Theme::font(Theme::Text::mono, QFont::Bold);
    // The row's width, to centre it.
    qreal total = 0;
    // Sums each marker's circle, gap and label, plus the connector span between markers; this must
    // match the advances in the drawing loop below, or the row is off centre.
    for (int i = 0; i < markerCount; ++i) {
        total += markerCircle + markerGap + fm.horizontalAdvance(markerLabels()[i]);
        if (i < markerCount - 1)
            total += markerGap + connectorWidth + 2 * connectorMargin + markerGap;
    }
    // A row wider than the widget gives a negative start, so it is clipped equally at both sides.
    qreal x = (width() - total) / 2;
    const qreal cy = headerPadUpDown + markerCircle / 2.0;
    for (int i = 0; i < markerCount; ++i) {
        // Earlier steps stay filled: at position 1, markers 1 and 2 are ink and marker 3 is
        // tinted.
        const bool reached = m_position >= i;
        const QRectF circle(x, cy - markerCircle / 2.0, markerCircle, markerCircle);
        p.setPen(
            QPen(reached ? Theme::ink().color() : Theme::hairlineStrong().color(), Theme::hairlineWidth));
        p.setBrush(reached ? Theme::ink().color() : Theme::inkTint().color());
        // Inset by half a point so the outline stays within the circle's box.
        p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(numberFont);
        p.setPen(reached ? Theme::paper().color() : Theme::textFaint().color());
        p.drawText(circle, Qt::AlignCenter, QString::number(i + 1));
        x += markerCircle + markerGap;
        p.setFont(labelFont);
        p.setPen(i == m_position ? Theme::text().color() : Theme::textFaint().color());
        const qreal labelWidth = fm.horizontalAdvance(markerLabels()[i]);
        p.drawText(QRectF(x, cy - fm.height() / 2, labelWidth + 1, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, markerLabels()[i]);
        x += labelWidth;
        if (i < markerCount - 1) {
            x += markerGap + connectorMargin;
            p.fillRect(QRectF(x, cy - Theme::hairlineWidth / 2, connectorWidth, Theme::hairlineWidth),
                       Theme::hairlineStrong().color());
            x += connectorWidth + connectorMargin + markerGap;
        }
    }
}
