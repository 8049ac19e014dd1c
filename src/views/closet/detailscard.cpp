/*
 * Paints a raised panel of detail rows, each with a symbol, a muted label and a right-aligned
 * value, all at one fixed row height. setRows stores the rows, builds an accessible description of
 * "label: value" lines and requests new geometry. sizeHint stacks the rows, and paintEvent lays
 * them out in the same fixed columns across the card's surface.
 */
#include "views/closet/detailscard.h"

#include "views/shared/icons.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QtMath>

namespace itemdetailparts {

namespace {

constexpr qreal symbolPoints = 15;
constexpr int rowPadX = Theme::Space::lPlus;
constexpr int rowPadY = Theme::Space::m;
constexpr int rowGap = Theme::Space::m;
constexpr int symbolFrame = 20;
constexpr int labelFrame = 110;

QFont labelFont()
{
    return Theme::font(Theme::Text::body);
}
QFont valueFont()
{
    return Theme::font(Theme::Text::callout, QFont::DemiBold);
}

int rowHeight()
{
    // Every row shares one height: the tallest of the value font, the label font and the scaled
    // symbol, plus vertical padding on both sides.
    const int text = qMax(QFontMetrics(valueFont()).height(), QFontMetrics(labelFont()).height());
    return qMax(text, qCeil(symbolPoints * Theme::iconScale)) + 2 * rowPadY;
}

} // namespace

DetailsCard::DetailsCard(QWidget *parent)
    : Panel(Theme::background(), std::nullopt, Theme::Radius::card, parent)
{
    setRaised(true);
    setObjectName(QStringLiteral("detailsCard"));
    setAccessibleName(QStringLiteral("Details"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DetailsCard::setRows(const QList<itemdetail::Row> &rows)
{
    m_rows = rows;
    QStringList lines;
    for (const itemdetail::Row &row : rows)
        lines << row.label + QStringLiteral(": ") + accessibleText(row.value);
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
    updateGeometry();
    update();
}

QSize DetailsCard::sizeHint() const
{
    // The width is the fixed columns plus 120 of room for the value. The height is the row count
    // times the row height, so it is zero with no rows.
    return QSize(2 * rowPadX + symbolFrame + labelFrame + 2 * rowGap + 120, int(m_rows.size()) * rowHeight());
}

QSize DetailsCard::minimumSizeHint() const
{
    // The minimum leaves out the value's room, so long values elide rather than widen the card.
    return QSize(2 * rowPadX + symbolFrame + labelFrame + 2 * rowGap, sizeHint().height());
}

void DetailsCard::paintEvent(QPaintEvent *event)
{
    Panel::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = surfaceRect();

    const int h = rowHeight();
    const QFont label = labelFont();
    const QFont value = valueFont();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const itemdetail::Row &row = m_rows[i];
        const qreal top = qreal(i) * h;
        if (i > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::hairline().color());
            p.drawRect(QRectF(card.left(), top, card.width(), Theme::hairlineWidth));
        }
        qreal x = rowPadX;
        Icons::paint(p, row.symbol, QRectF(x, top, symbolFrame, h), symbolPoints, Theme::textMuted().color());
        x += symbolFrame + rowGap;
        p.setFont(label);
        p.setPen(Theme::textMuted().color());
        // The label is elided to its fixed frame, so a long label never pushes the value column
        // along.
        p.drawText(QRectF(x, top, labelFrame, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(label).elidedText(row.label, Qt::ElideRight, labelFrame));
        x += labelFrame + rowGap;
        // The value gets the room from its column to the card's right edge, less padding; it is
        // right-aligned and elided to fit.
        const qreal room = card.right() - rowPadX - x;
        p.setFont(value);
        p.setPen(Theme::text().color());
        p.drawText(QRectF(x, top, room, h), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   elidedLine(row.value, value, room));
    }
}

} // namespace itemdetailparts
