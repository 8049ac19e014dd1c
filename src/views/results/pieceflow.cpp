/*
 * Places and paints PieceFlow's links on a grid of equal cells. cellRect turns an index into a row
 * and a column, and columnsAt decides how many columns fit a width; linkAt, linkRect,
 * heightForWidth and paintEvent all build on these two. setPieces resets a per-cell paint cache
 * and calls piecesChanged so the base class refreshes its photos, its current link and the
 * geometry. painted() fills a cell's art and name on first use, and m_paintedReady marks which
 * cells are done. The pressed state, the focus ring and the thumbnails all come from PieceLinks.
 */
#include "views/results/pieceflow.h"

#include "views/shared/garmentart.h"
#include "views/shared/garmentmini.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal pictureRadius = garmentmini::pictureRadius;
constexpr qreal pressedOpacity = 0.8;
} // namespace

PieceFlow::PieceFlow(Look look, qreal side, int spacing, bool wraps, QWidget *parent,
                     PhotoThumbnails *thumbnails)
    : PieceLinks(parent, thumbnails), m_look(look), m_side(side), m_spacing(spacing), m_wraps(wraps)
{
    // A named cell takes garmentmini's size for the side, which is the picture plus its name line;
    // a picture-only cell is a square. Sizes are rounded up so an integer cell never cuts off the
    // art.
    const QSizeF cell = m_look == Look::Named ? garmentmini::size(m_side) : QSizeF(m_side, m_side);
    m_cell = QSize(qCeil(cell.width()), qCeil(cell.height()));
    setObjectName(QStringLiteral("pieceFlow"));
    setAccessibleName(QStringLiteral("Pieces"));
    if (wraps) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

void PieceFlow::setPieces(const QList<GarmentPtr> &pieces)
{
    m_pieces = pieces;
    // The cache and its flags are resized together and cleared, so no cell keeps art or a name
    // made for a previous piece.
    m_painted = QList<Painted>(m_pieces.size());
    m_paintedReady = QBitArray(int(m_pieces.size()));
    // An empty flow is not a Tab stop.
    setFocusPolicy(m_pieces.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    piecesChanged();
}

int PieceFlow::columnsAt(int width) const
{
    // A single row holds every link; the minimum of 1 keeps the divisions by the column count from
    // dividing by zero.
    if (!m_wraps)
        return qMax(1, linkCount());
    const int cell = cellSize().width();
    // One spacing is added to the width because the last cell has no gap after it. With width 200,
    // cell 64 and spacing 8, (208)/(72) gives 2, since three cells need 208. A flow narrower than
    // one cell still gets 1 column.
    return qMax(1, (width + m_spacing) / (cell + m_spacing));
}

int PieceFlow::linksPerRow() const
{
    return columnsAt(width());
}

const PieceFlow::Painted &PieceFlow::painted(int index)
{
    // The cell is built on its first request, so pieces that are never scrolled into view never
    // build their art or name text.
    if (!m_paintedReady.testBit(index)) {
        const Garment &piece = *m_pieces.at(index);
        Painted &cell = m_painted[index];
        cell.art = GarmentArt::Content::of(piece);
        if (m_look == Look::Named) {
            QString shown = garmentmini::shownName(piece, m_side);
            // Line breaks in the shown name become spaces, so the static text lays out as one run.
            shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
            cell.name = preparedPlainText(shown, garmentmini::nameFont());
            // Centred in the line under the picture.
            const QRectF line = garmentmini::nameRect(QRectF(QPointF(), QSizeF(cellSize())), m_side);
            const QSizeF size = cell.name.size();
            cell.nameOffset =
                QPointF(line.center().x() - size.width() / 2, line.center().y() - size.height() / 2);
        }
        m_paintedReady.setBit(index);
    }
    return m_painted.at(index);
}

QRect PieceFlow::cellRect(int index, int columns) const
{
    const QSize cell = cellSize();
    // Index 5 with 2 columns falls in row 2, column 1, and its left edge is one cell plus one
    // spacing from the left.
    const int row = index / columns;
    const int column = index % columns;
    return QRect(column * (cell.width() + m_spacing), row * (cell.height() + m_spacing), cell.width(),
                 cell.height());
}

QRect PieceFlow::linkRect(int index) const
{
    if (index < 0 || index >= linkCount())
        return {};
    return cellRect(index, columnsAt(width()));
}

int PieceFlow::linkAt(const QPoint &pos) const
{
    // Negative points are turned away first because integer division rounds toward zero: x = -10
    // would otherwise land in column 0.
    if (pos.x() < 0 || pos.y() < 0)
        return -1;
    const QSize cell = cellSize();
    const int columns = columnsAt(width());
    const int column = pos.x() / (cell.width() + m_spacing);
    const int row = pos.y() / (cell.height() + m_spacing);
    // Points in the space to the right of the last column hit no link.
    if (column >= columns)
        return -1;
    const int index = row * columns + column;
    // The containment test turns away the gaps. With cell 64 and spacing 8, x = 66 falls in column
    // 0 but lies outside its rectangle.
    if (index >= linkCount() || !linkRect(index).contains(pos))
        return -1;
    return index;
}

int PieceFlow::heightForWidth(int width) const
{
    const int n = linkCount();
    if (n == 0)
        return 0;
    // This is a ceiling division: 5 links in 2 columns give 3 rows, so the height is 3 cell
    // heights plus 2 spacings.
    const int rows = (n + columnsAt(width) - 1) / columnsAt(width);
    return rows * cellSize().height() + (rows - 1) * m_spacing;
}

QSize PieceFlow::sizeHint() const
{
    const int n = linkCount();
    const QSize cell = cellSize();
    if (n == 0)
        return QSize(0, 0);
    // One row is n cells wide with n - 1 gaps between them.
    const int oneRow = n * cell.width() + (n - 1) * m_spacing;
    if (!m_wraps)
        return QSize(oneRow, cell.height());
    // Wrapping flows take the width they are given; their hint is one
    // picture wide until then.
    return QSize(cell.width(), heightForWidth(cell.width()));
}

QSize PieceFlow::minimumSizeHint() const
{
    // A wrapping flow may shrink to one cell wide; its height comes from heightForWidth, so it
    // asks for none here.
    if (m_wraps)
        return QSize(linkCount() ? cellSize().width() : 0, 0);
    return sizeHint();
}

void PieceFlow::paintEvent(QPaintEvent *event)
{
    const int n = linkCount();
    if (n == 0)
        return;
    QPainter p(this);
    const QSize cell = cellSize();
    const int columns = columnsAt(width());
    const QRect exposed = event->rect();
    // Only the rows the paint exposes.
    const int rowHeight = cell.height() + m_spacing;
    // Each row advances by a cell height plus a spacing. An exposed top of 150 with rows 100 apart
    // starts at row 1; the last index is clamped to the final link.
    const int firstRow = qMax(0, exposed.top() / rowHeight);
    const int lastRow = exposed.bottom() / rowHeight;
    const int first = firstRow * columns;
    const int last = qMin(n - 1, (lastRow + 1) * columns - 1);
    const qreal dpr = devicePixelRatioF();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(garmentmini::nameFont());
    // Pictures first, then every name in one pen: fewer painter state changes.
    for (int i = first; i <= last; ++i) {
        const QRect r = cellRect(i, columns);
        // Within the exposed rows, cells outside the exposed columns are skipped too.
        if (!r.intersects(exposed))
            continue;
        // A pressed link is dimmed to 0.8 opacity, both its picture and its name.
        p.setOpacity(isPressed(i) ? pressedOpacity : 1);
        const QRectF picture(r.left(), r.top(), m_side, m_side);
        // The picture is the m_side square at the cell's top left; a name, if there is one, sits
        // below it in the same cell.
        GarmentArt::paint(p, picture, painted(i).art, pictureRadius, dpr, thumbnails());
    }
    if (m_look == Look::Named) {
        p.setPen(Theme::textSecondary().color());
        for (int i = first; i <= last; ++i) {
            const QRect r = cellRect(i, columns);
            if (!r.intersects(exposed))
                continue;
            p.setOpacity(isPressed(i) ? pressedOpacity : 1);
            const Painted &cell = painted(i);
            p.drawStaticText(QPointF(r.topLeft()) + cell.nameOffset, cell.name);
        }
    }
    // Focus rings go last, at full opacity, so they draw over a dimmed picture and ring only the
    // picture square.
    for (int i = first; i <= last; ++i) {
        if (showsFocus(i)) {
            const QRect r = cellRect(i, columns);
            p.setOpacity(1);
            Theme::paintFocusRing(p, QRectF(r.left(), r.top(), m_side, m_side), pictureRadius);
        }
    }
}
