#include "views/results/paletteresultview.h"

#include "views/results/pieceflow.h"
#include "views/results/resultsurface.h"
#include "views/shared/contrast.h"
#include "views/shared/eyebrow.h"
#include "views/shared/hexcolour.h"
#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStaticText>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int stackSpacing = Theme::Space::xl;
constexpr int headingSpacing = Theme::Space::sPlus;
constexpr int listSpacing = Theme::Space::m;
constexpr int sectionSpacing = Theme::Space::sPlus;
constexpr qreal noteLineSpacing = Theme::Space::xs;
constexpr qreal noteMaxWidth = 640;
constexpr int barHeight = 16;
constexpr qreal barRadius = Theme::Radius::tiny;
constexpr qreal barGap = Theme::Space::xxs;
constexpr qreal segmentMinimum = 2;
constexpr int swatchSide = 24;
constexpr qreal swatchRadius = Theme::Radius::small;
constexpr int rowSpacing = Theme::Space::m;
constexpr int labelColumn = 140;
constexpr int meterHeight = 8;
constexpr int numberColumn = 70;
constexpr qreal piecePoints = 64;
constexpr int pieceSpacing = Theme::Space::m;

// "3 · 25%", "Sage & olive · 3": whole decimal numbers in any locale.
QString countText(int count, int percent)
{
    return QStringLiteral("%1 · %2%").arg(QString::number(count), QString::number(percent));
}

// A hairline just inside `shape`, for a swatch too close to what it sits on
// to show its own outline (ink on the dark page, cream on the light one).
void paintEdge(QPainter &p, const QPainterPath &shape)
{
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.strokePath(shape, QPen(Theme::hairlineStrong().color(), 2 * Theme::hairlineWidth));
    p.restore();
}

// The bar of the families' shares, each segment with its family and count
// as a tooltip.
class ProportionBar : public QWidget
{
public:
    ProportionBar(const PaletteBreakdown &breakdown, QWidget *parent)
        : QWidget(parent), m_breakdown(breakdown)
    {
        setObjectName(QStringLiteral("paletteBar"));
        setAccessibleName(QStringLiteral("Colour family shares"));
        setFixedHeight(barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return QSize(200, barHeight); }
    QSize minimumSizeHint() const override { return QSize(0, barHeight); }

    QList<QRectF> segments() const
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

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QList<QRectF> rects = segments();
            for (int i = 0; i < rects.size(); ++i) {
                if (rects.at(i).contains(help->pos())) {
                    const PaletteBreakdown::Family &f = m_breakdown.families.at(i);
                    QToolTip::showText(help->globalPos(),
                                       plainToolTip(colourfamily::label(f.family) + QStringLiteral(" · ") +
                                                    QString::number(f.count)),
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

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath bar = Theme::roundedRect(QRectF(rect()), barRadius);
        p.setClipPath(bar);
        p.setPen(Qt::NoPen);
        const QColor surface = Theme::background().color();
        const QList<QRectF> rects = segments();
        for (int i = 0; i < rects.size(); ++i) {
            const QColor swatch =
                colourFromHex(PaletteBreakdown::swatchHex(m_breakdown.families.at(i).family));
            p.setBrush(swatch);
            p.drawRect(rects.at(i));
            if (contrast::needsEdge(swatch, surface)) {
                QPainterPath segment;
                segment.addRect(rects.at(i));
                paintEdge(p, segment.intersected(bar));
            }
        }
    }

private:
    const PaletteBreakdown &m_breakdown;
};

// One row per family: swatch, label, a meter of its share and the numbers.
class FamilyRows : public QWidget
{
public:
    FamilyRows(const PaletteBreakdown &breakdown, QWidget *parent) : QWidget(parent), m_breakdown(breakdown)
    {
        setObjectName(QStringLiteral("paletteFamilies"));
        setAccessibleName(QStringLiteral("Colour families"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(rowsHeight());
        // The rows' texts never change: laid out once, not on every paint.
        for (const PaletteBreakdown::Family &f : m_breakdown.families) {
            const int percent = PaletteBreakdown::percentage(f.count, m_breakdown.total);
            m_labels << preparedPlainText(
                QFontMetricsF(labelFont())
                    .elidedText(colourfamily::label(f.family), Qt::ElideRight, labelColumn),
                labelFont());
            m_numbers << preparedPlainText(countText(f.count, percent), numberFont());
        }
    }

    int rowsHeight() const
    {
        const auto n = int(m_breakdown.families.size());
        return n == 0 ? 0 : n * swatchSide + (n - 1) * listSpacing;
    }
    QSize sizeHint() const override { return QSize(480, rowsHeight()); }
    QSize minimumSizeHint() const override
    {
        return QSize(swatchSide + labelColumn + numberColumn + 3 * rowSpacing, rowsHeight());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetricsF labelMetrics(labelFont());
        const QFontMetricsF numberMetrics(numberFont());
        const qreal meterLeft = swatchSide + rowSpacing + labelColumn + rowSpacing;
        const qreal meterWidth = qMax<qreal>(0, width() - meterLeft - rowSpacing - numberColumn);
        qreal y = 0;
        for (int i = 0; i < m_breakdown.families.size(); ++i) {
            const PaletteBreakdown::Family &f = m_breakdown.families.at(i);
            const QColor swatch = colourFromHex(PaletteBreakdown::swatchHex(f.family));
            p.setPen(Qt::NoPen);
            p.setBrush(swatch);
            const QPainterPath square =
                Theme::roundedRect(QRectF(0, y, swatchSide, swatchSide), swatchRadius);
            p.drawPath(square);
            if (contrast::needsEdge(swatch, Theme::background().color()))
                paintEdge(p, square);

            // Each text centred on the row's height, as a single line in its
            // column.
            p.setFont(labelFont());
            p.setPen(Theme::text().color());
            p.drawStaticText(QPointF(swatchSide + rowSpacing, y + (swatchSide - labelMetrics.height()) / 2),
                             m_labels.at(i));

            const int percent = PaletteBreakdown::percentage(f.count, m_breakdown.total);
            const qreal meterTop = y + (swatchSide - meterHeight) / 2.0;
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::inkTint().color());
            p.drawPath(
                Theme::roundedRect(QRectF(meterLeft, meterTop, meterWidth, meterHeight), meterHeight / 2.0));
            const qreal fill = meterWidth * percent / 100.0;
            if (fill > 0) {
                p.setBrush(swatch);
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
            p.drawStaticText(QPointF(width() - numberMetrics.horizontalAdvance(number.text()),
                                     y + (swatchSide - numberMetrics.height()) / 2),
                             number);
            y += swatchSide + listSpacing;
        }
    }

private:
    static const QFont &labelFont()
    {
        static const QFont f = Theme::font(Theme::Text::callout, QFont::DemiBold);
        return f;
    }
    static const QFont &numberFont()
    {
        static const QFont f = Theme::font(Theme::Text::mono);
        return f;
    }

    const PaletteBreakdown &m_breakdown;
    QList<QStaticText> m_labels;
    QList<QStaticText> m_numbers;
};

} // namespace

PaletteResultView::PaletteResultView(LensResult result, QList<GarmentPtr> garments, QWidget *parent,
                                     PhotoThumbnails *thumbnails)
    : QWidget(parent), m_result(std::move(result)),
      m_breakdown(PaletteBreakdown::of(PaletteBreakdown::countedPieces(m_result, garments)))
{
    setObjectName(QStringLiteral("paletteResult"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(stackSpacing);

    auto *heading = new QVBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(headingSpacing);
    auto *title = new TextBlock(m_result.title, resultfonts::title(Theme::Text::title), Theme::text(), this);
    title->setObjectName(QStringLiteral("resultTitle"));
    keepOneLineWhenEmpty(title);
    heading->addWidget(title);
    // The note keeps its line even when empty.
    auto *note =
        new TextBlock(m_result.note, Theme::font(Theme::Text::callout), Theme::textSecondary(), this);
    note->setObjectName(QStringLiteral("resultNote"));
    note->setExtraLineSpacing(noteLineSpacing);
    note->setMaximumTextWidth(noteMaxWidth);
    keepOneLineWhenEmpty(note);
    heading->addWidget(note);
    heading->addWidget(new ProportionBar(m_breakdown, this));
    stack->addLayout(heading);

    if (m_breakdown.families.isEmpty())
        return;

    auto *list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(listSpacing);
    auto *eyebrow = new Eyebrow(QStringLiteral("Colour families · %1").arg(m_breakdown.families.size()),
                                Theme::textMuted(), this);
    eyebrow->setObjectName(QStringLiteral("paletteFamiliesEyebrow"));
    list->addWidget(eyebrow);
    list->addWidget(new FamilyRows(m_breakdown, this));
    stack->addLayout(list);

    for (const PaletteBreakdown::Family &f : m_breakdown.families) {
        auto *section = new QVBoxLayout;
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(sectionSpacing);
        auto *label = new TextBlock(colourfamily::label(f.family).toUpper(), resultfonts::sectionLabel(),
                                    Theme::textMuted(), this);
        label->setObjectName(QStringLiteral("paletteSectionLabel"));
        label->setSingleLine(true);
        section->addWidget(label);
        auto *flow = new PieceFlow(PieceFlow::Look::Named, piecePoints, pieceSpacing, true, this, thumbnails);
        flow->setObjectName(QStringLiteral("paletteFamilyPieces"));
        flow->setAccessibleName(colourfamily::label(f.family));
        flow->setPieces(f.pieces);
        connect(flow, &PieceFlow::pieceActivated, this, &PaletteResultView::pieceActivated);
        section->addWidget(flow);
        stack->addLayout(section);
    }
}
