/*
 * Lays out the edit's cells in a fixed number of columns and paints each one: a picture on the
 * left, and beside it a column of name, upper-cased material, up to two reason lines and the flag
 * chip, centred vertically. setCells keeps the cells that have a piece and places them at the
 * current width, resizeEvent places them again, and paintEvent and linkRect read the stored
 * rectangles. place works a row at a time, so every cell in a row takes the height of the row's
 * tallest cell. heightForWidth runs place at any width without touching the stored rectangles.
 */
#include "views/results/editgrid.h"

#include "views/results/resulttexts.h"
#include "views/shared/chip.h"
#include "views/shared/garmentart.h"
#include "views/shared/linewrapper.h"
#include "views/shared/theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int columnGap = Theme::Space::sPlus;
constexpr int rowGap = Theme::Space::sPlus;
constexpr int inset = Theme::Space::m;
// The picture's side, which is also the least height of a cell's content, however short its text.
constexpr int artSide = 60;
constexpr qreal artRadius = Theme::Radius::small;
constexpr int artGap = Theme::Space::mPlus;
constexpr int lineGap = Theme::Space::xs;
constexpr int reasonLines = 2;
constexpr qreal cellRadius = Theme::Radius::small;
constexpr qreal pressedOpacity = 0.8;
// The narrowest text column used when measuring a cell's height, and one column's share of
// minimumSizeHint.
constexpr int minimumTextWidth = 80;

// Each font is built once, on first use, and the same object serves both measuring and painting,
// so both use the same metrics.
const QFont &nameFont()
{
    static const QFont f = Theme::font(Theme::Text::callout, QFont::DemiBold);
    return f;
}

const QFont &materialFont()
{
    static const QFont f = Theme::font(Theme::Text::mono);
    return f;
}

const QFont &reasonFont()
{
    static const QFont f = Theme::font(Theme::Text::body);
    return f;
}

// Newlines become spaces, so wrapping treats the reason as one paragraph: "frayed\nhem" wraps as
// "frayed hem".
QString flatReason(const QString &text)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat;
}

// The reason wrapped at a width, at most two lines, the last cut with an
// ellipsis when text is left over. Plain text.
QStringList reasonLinesAt(const QString &text, qreal width)
{
    // An empty reason gives no lines, so textHeight adds neither a gap nor a line for it.
    if (text.isEmpty())
        return {};
    return wrappedLines(flatReason(text), reasonFont(), width, reasonLines);
}

// How many lines reasonLinesAt gives, without cutting the last one.
qsizetype reasonLineCount(const QString &text, qreal width)
{
    // Sizing needs only the number of lines, so this counts them without building the cut last
    // line.
    if (text.isEmpty())
        return 0;
    return wrappedLineCount(flatReason(text), reasonFont(), width, reasonLines);
}

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

// The text column: name, material, the reason's lines when there are any, and
// the flag chip, a line gap between each.
qreal textHeight(qsizetype reasons, qreal chipHeight)
{
    // The name and material lines and the chip, with a gap after each of the two lines. Reasons
    // add one more gap and one line height each: two reason lines add lineGap plus twice the
    // reason line height.
    qreal height = lineHeight(nameFont()) + lineGap + lineHeight(materialFont()) + lineGap + chipHeight;
    if (reasons > 0)
        height += lineGap + reasons * lineHeight(reasonFont());
    return height;
}

} // namespace

// Columns are clamped to at least one, so cellWidth never divides by zero and place always steps
// forward. The height-for-width policy makes layouts ask heightForWidth.
EditGrid::EditGrid(int columns, QWidget *parent, PhotoThumbnails *thumbnails)
    : PieceLinks(parent, thumbnails), m_columns(qMax(1, columns))
{
    setObjectName(QStringLiteral("editGrid"));
    setAccessibleName(QStringLiteral("Pieces to let go of"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EditGrid::setCells(const QList<Cell> &cells)
{
    m_cells.clear();
    for (const Cell &cell : cells) {
        // Cells without a piece are dropped, so a link index is simply a position in m_cells.
        if (cell.piece)
            m_cells.append(cell);
    }
    // The widget takes focus only when there is a cell to focus.
    setFocusPolicy(m_cells.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    // Rectangles are placed before piecesChanged, so linkRect already answers for the new cells
    // when it runs.
    m_rects = place(width());
    piecesChanged();
}

int EditGrid::cellWidth(int width) const
{
    // The width left after the gaps between columns, split evenly. Integer division drops the
    // remainder, and the result is clamped at zero for widths smaller than the gaps.
    return qMax(0, (width - columnGap * (m_columns - 1)) / m_columns);
}

int EditGrid::cellHeight(const Cell &cell, int cellWidth) const
{
    // The same text column paintEvent uses: the cell less both insets, the picture and its gap. It
    // is floored at minimumTextWidth, so a narrow cell still counts wrapped lines at a usable
    // width.
    const qreal textWidth = qMax(minimumTextWidth, cellWidth - 2 * inset - artSide - artGap);
    const qreal text = textHeight(reasonLineCount(cell.item.reason, textWidth),
                                  Chip::sizeFor(resulttexts::flagChip(cell.item.flag).text).height());
    // The taller of picture and text column, rounded up, plus the inset above and below.
    return qCeil(qMax<qreal>(artSide, text)) + 2 * inset;
}

QList<QRect> EditGrid::place(int width) const
{
    QList<QRect> out;
    out.reserve(m_cells.size());
    const int w = cellWidth(width);
    int top = 0;
    // Rows start at every m_columns-th cell. With 5 cells in 2 columns, rows start at 0, 2 and 4,
    // and the last row ends at min(5, 6) = 5, holding a single cell.
    for (qsizetype start = 0; start < m_cells.size(); start += m_columns) {
        const qsizetype end = qMin(m_cells.size(), start + m_columns);
        int rowHeight = 0;
        // The first pass finds the row's tallest cell, and the second gives every cell in the row
        // that height.
        for (qsizetype i = start; i < end; ++i)
            rowHeight = qMax(rowHeight, cellHeight(m_cells.at(i), w));
        for (qsizetype i = start; i < end; ++i)
            out << QRect(int(i - start) * (w + columnGap), top, w, rowHeight);
        // Each row adds its gap below it. heightForWidth reads the last rectangle's bottom, so the
        // last row's gap is never counted.
        top += rowHeight + rowGap;
    }
    return out;
}

QRect EditGrid::linkRect(int index) const
{
    // An index out of range gives an empty rectangle.
    return m_rects.value(index);
}

int EditGrid::heightForWidth(int width) const
{
    const QList<QRect> rects = place(width);
    // QRect::bottom is top + height - 1, hence the + 1. No cells means a height of zero.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize EditGrid::sizeHint() const
{
    // A fixed 320 per column plus the gaps between columns, with the height that width needs.
    const int w = m_columns * 320 + (m_columns - 1) * columnGap;
    return QSize(w, heightForWidth(w));
}

QSize EditGrid::minimumSizeHint() const
{
    return QSize(m_columns * (2 * inset + artSide + artGap + minimumTextWidth), 0);
}

void EditGrid::resizeEvent(QResizeEvent *event)
{
    // Rectangles are placed again before the base class handles the resize.
    m_rects = place(width());
    PieceLinks::resizeEvent(event);
}

void EditGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < m_cells.size() && i < m_rects.size(); ++i) {
        const QRect r = m_rects.at(i);
        // Cells outside the area being repainted are skipped.
        if (!r.intersects(event->rect()))
            continue;
        const Cell &cell = m_cells.at(i);
        // The pressed opacity dims the whole cell (surface, picture, text and chip). Only the
        // focus ring goes back to full opacity.
        p.setOpacity(isPressed(i) ? pressedOpacity : 1);
        Theme::paintRaisedSurface(p, QRectF(r), Theme::background(), cellRadius);

        const QRect inner = r.adjusted(inset, inset, -inset, -inset);
        // The picture sits at the inner left edge, centred vertically in the inner rectangle.
        const QRectF art(inner.left(), inner.center().y() - artSide / 2.0 + 0.5, artSide, artSide);
        GarmentArt::paint(p, art, GarmentArt::Content::of(*cell.piece), artRadius, dpr, thumbnails());

        // The text column, centred beside the picture.
        const qreal x = inner.left() + artSide + artGap;
        // The same width cellHeight derives, floored at zero here rather than at minimumTextWidth.
        const qreal textWidth = qMax<qreal>(0, inner.right() + 1 - x);
        const QStringList reasons = reasonLinesAt(cell.item.reason, textWidth);
        const resulttexts::FlagChip flag = resulttexts::flagChip(cell.item.flag);
        const QSizeF chip = Chip::sizeFor(flag.text);
        // The text column's total height, built from the lines actually cut, is centred in the
        // inner rectangle.
        qreal y = inner.top() + (inner.height() - textHeight(reasons.size(), chip.height())) / 2;

        p.setFont(nameFont());
        p.setPen(Theme::text().color());
        // The name and the material are each cut to one line with an ellipsis.
        p.drawText(QRectF(x, y, textWidth, lineHeight(nameFont())),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   elidedLine(cell.piece->name(), nameFont(), textWidth));
        y += lineHeight(nameFont()) + lineGap;

        p.setFont(materialFont());
        p.setPen(Theme::textMuted().color());
        p.drawText(QRectF(x, y, textWidth, lineHeight(materialFont())),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   elidedLine(cell.piece->material().toUpper(), materialFont(), textWidth));
        y += lineHeight(materialFont()) + lineGap;

        if (!reasons.isEmpty()) {
            p.setFont(reasonFont());
            for (const QString &line : reasons) {
                p.drawText(QRectF(x, y, textWidth, lineHeight(reasonFont())),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
                y += lineHeight(reasonFont());
            }
            // The gap after the reasons is added only when there are reasons, matching textHeight.
            y += lineGap;
        }
        // The chip is never wider than the text column.
        Chip::paint(p, QRectF(x, y, qMin(chip.width(), textWidth), chip.height()), flag.text, flag.tone,
                    false);

        // The focus ring is drawn at full opacity around the whole cell, after its content.
        if (showsFocus(i)) {
            p.setOpacity(1);
            Theme::paintFocusRing(p, QRectF(r), cellRadius);
        }
    }
}
