/*
 * Paints all looks as stacked raised rows in one widget: each row's pictures, then its title and
 * up to two wrapped lines of its second line. setRows flattens every row's pieces into m_links, in
 * row order, and reads each picture once into m_art, so a link index runs across all rows.
 * paintEvent advances a counter in the same order, so pressed and focus states match their
 * pictures. rowTops works out row tops from line counts alone and keeps them for up to four
 * widths. textsOf lays out painted text per row only when the row is painted, and throws it all
 * away when the width changes. setRows clears both caches.
 */
#include "views/results/looklist.h"

#include "views/shared/garmentart.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int rowGap = Theme::Space::sPlus;
constexpr int insetAcross = Theme::Space::l;
constexpr int insetUpDown = Theme::Space::mPlus;
constexpr int pictureSide = 48;
constexpr int pictureGap = Theme::Space::xsPlus;
constexpr qreal pictureRadius = Theme::Radius::small;
constexpr int textGap = Theme::Space::mPlus;
constexpr int titleGap = Theme::Space::xs;
constexpr qreal lineSpacing = Theme::Space::xxs;
constexpr int maximumLines = 2;
constexpr qreal rowRadius = Theme::Radius::card;
constexpr qreal pressedOpacity = 0.8;

const QFont &titleFont()
{
    static const QFont f = Theme::font(Theme::Text::headline);
    return f;
}

const QFont &lineFont()
{
    static const QFont f = Theme::font(Theme::Text::label, QFont::Normal);
    return f;
}

int picturesWidth(qsizetype n)
{
    // Three pictures take 3 × 48 plus two gaps. No pictures take no width, rather than minus one
    // gap.
    return n == 0 ? 0 : int(n) * pictureSide + int(n - 1) * pictureGap;
}

} // namespace

LookList::LookList(QWidget *parent, PhotoThumbnails *thumbnails) : PieceLinks(parent, thumbnails)
{
    setObjectName(QStringLiteral("lookList"));
    setAccessibleName(QStringLiteral("Looks"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LookList::setRows(const QList<Row> &rows)
{
    // Both caches belonged to the old rows. A width of -1 makes textsOf rebuild for the new row
    // count on the next paint.
    m_rows = rows;
    m_tops.clear();
    m_textsWidth = -1;
    m_links.clear();
    m_art.clear();
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int p = 0; p < m_rows.at(r).pieces.size(); ++p) {
            // Links are numbered row by row, then by piece within the row.
            m_links.append({r, p});
            m_art.append(GarmentArt::Content::of(*m_rows.at(r).pieces.at(p)));
        }
    }
    setFocusPolicy(m_links.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    piecesChanged();
}

GarmentPtr LookList::linkPiece(int index) const
{
    // An index out of range gives a null piece.
    if (index < 0 || index >= m_links.size())
        return {};
    const Link &l = m_links.at(index);
    return m_rows.at(l.row).pieces.at(l.piece);
}

QString LookList::linkName(int index) const
{
    const GarmentPtr piece = linkPiece(index);
    if (!piece)
        return {};
    // The second piece of look 2 of 5 reads "name, title, look 2 of 5". The row number is counted
    // from one.
    const Link &l = m_links.at(index);
    // Two looks may share a title: the place tells them apart.
    return accessibleText(piece->name()) + QStringLiteral(", ") + accessibleText(m_rows.at(l.row).title) +
           QStringLiteral(", look %1 of %2").arg(l.row + 1).arg(m_rows.size());
}

int LookList::textLeft(const Row &row) const
{
    const int pictures = picturesWidth(row.pieces.size());
    // Text starts after the inset, the pictures and textGap. A row without pictures starts at the
    // inset, with no gap.
    return insetAcross + pictures + (pictures > 0 ? textGap : 0);
}

namespace {
QString flatLine(const QString &line)
{
    QString flat = line;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat;
}
} // namespace

QStringList LookList::secondLines(const Row &row, qreal width) const
{
    // Plain text, wrapped, at most two lines; the last one cut with an
    // ellipsis when text is left over. An empty line still takes its line.
    const QString flat = flatLine(row.line);
    // An empty second line still yields one empty line, so the row keeps room for it.
    // secondLineCount gives 1 in the same case.
    if (flat.isEmpty())
        return {QString()};
    // The width is floored at 1, so a row squeezed to nothing still wraps.
    return wrappedLines(flat, lineFont(), qMax<qreal>(1, width), maximumLines);
}

qsizetype LookList::secondLineCount(const Row &row, qreal width) const
{
    const QString flat = flatLine(row.line);
    if (flat.isEmpty())
        return 1;
    return wrappedLineCount(flat, lineFont(), qMax<qreal>(1, width), maximumLines);
}

int LookList::rowHeight(const Row &row, qsizetype lines) const
{
    const qreal lineHeight = QFontMetricsF(lineFont()).height();
    // The title, its gap, the lines, and a spacing between each pair of lines. Two lines add two
    // line heights and one spacing.
    const qreal text = QFontMetricsF(titleFont()).height() + titleGap + lines * lineHeight +
                       qMax<qsizetype>(0, lines - 1) * lineSpacing;
    // The picture height is a floor only for rows that have pictures. The inset is added above and
    // below.
    return qCeil(qMax<qreal>(row.pieces.isEmpty() ? 0 : pictureSide, text)) + 2 * insetUpDown;
}

const QList<int> &LookList::rowTops(int width) const
{
    // Returns the tops already worked out for this width.
    for (const auto &[at, tops] : std::as_const(m_tops)) {
        if (at == width)
            return tops;
    }
    QList<int> tops;
    int y = 0;
    for (const Row &row : m_rows) {
        tops << y;
        // Each row's second line is counted at the width left between its text start and the right
        // inset.
        y += rowHeight(row, secondLineCount(row, width - textLeft(row) - insetAcross)) + rowGap;
    }
    // With the final entry, tops holds one more entry than there are rows. A row's height is the
    // next top less its own top, less rowGap except for the last row. Rows of 80 and 100 with a
    // gap g give {0, 80 + g, 180 + g}.
    tops << y - rowGap; // the bottom of the last row
    // The oldest width is dropped once four are kept.
    if (m_tops.size() == 4)
        m_tops.remove(0);
    m_tops.append({width, std::move(tops)});
    return m_tops.last().second;
}

const LookList::Texts &LookList::textsOf(int r, int width) const
{
    // A new width discards every row's texts, since wrapping and cutting depend on it.
    if (width != m_textsWidth) {
        m_textsWidth = width;
        m_cachedTexts = QList<Texts>(m_rows.size());
        m_cachedTextsReady = QList<bool>(m_rows.size(), false);
    }
    if (!m_cachedTextsReady.at(r)) {
        // Laid out for painting only when the row is first painted: sizing
        // needs only how many lines there are.
        const Row &row = m_rows.at(r);
        const qreal textWidth = qMax<qreal>(0, width - textLeft(row) - insetAcross);
        Texts &texts = m_cachedTexts[r];
        // The title is cut to a single line at the text width.
        texts.title = preparedPlainText(elidedLine(row.title, titleFont(), textWidth), titleFont());
        for (const QString &line : secondLines(row, width - textLeft(row) - insetAcross))
            texts.lines << preparedPlainText(line, lineFont());
        m_cachedTextsReady[r] = true;
    }
    return m_cachedTexts.at(r);
}

int LookList::heightForWidth(int width) const
{
    // The last top is the bottom of the last row. With no rows, rowTops would give only -rowGap,
    // so 0 is returned instead.
    return m_rows.isEmpty() ? 0 : rowTops(width).last();
}

QSize LookList::sizeHint() const
{
    // A fixed preferred width of 480, with the height the rows need at that width.
    return QSize(480, heightForWidth(480));
}

QSize LookList::minimumSizeHint() const
{
    int widest = 0;
    // The widest row's text start, its right inset and a fixed 60 for text.
    for (const Row &row : m_rows)
        widest = qMax(widest, textLeft(row) + insetAcross + 60);
    return QSize(widest, 0);
}

QRect LookList::linkRect(int index) const
{
    if (index < 0 || index >= m_links.size())
        return {};
    const Link &l = m_links.at(index);
    const QList<int> &tops = rowTops(width());
    // The row's height from consecutive tops, less the gap except for the last row, whose bottom
    // entry carries none.
    const int height = tops.at(l.row + 1) - tops.at(l.row) - (l.row + 1 < m_rows.size() ? rowGap : 0);
    // Pictures are centred vertically in their row: (height - 48) / 2 below the row's top.
    const int top = tops.at(l.row) + (height - pictureSide) / 2;
    // Pictures run left to right from the inset, one picture side and gap apart, in the piece's
    // order within the row.
    return QRect(insetAcross + l.piece * (pictureSide + pictureGap), top, pictureSide, pictureSide);
}

void LookList::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal dpr = devicePixelRatioF();
    const QList<int> tops = rowTops(width());
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF lineMetrics(lineFont());
    int link = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows.at(r);
        const int height = tops.at(r + 1) - tops.at(r) - (r + 1 < m_rows.size() ? rowGap : 0);
        const QRect box(0, tops.at(r), width(), height);
        if (!box.intersects(event->rect())) {
            // A skipped row still advances the link counter past its pieces, so later rows keep
            // their link indices.
            link += int(row.pieces.size());
            continue;
        }
        // Only pictures take the pressed opacity, so the row's surface and text are drawn at full
        // opacity.
        p.setOpacity(1);
        Theme::paintRaisedSurface(p, QRectF(box), Theme::background(), rowRadius);

        for (int k = 0; k < row.pieces.size(); ++k, ++link) {
            const QRect picture = linkRect(link);
            p.setOpacity(isPressed(link) ? pressedOpacity : 1);
            GarmentArt::paint(p, QRectF(picture), m_art.at(link), pictureRadius, dpr, thumbnails());
            if (showsFocus(link)) {
                p.setOpacity(1);
                Theme::paintFocusRing(p, QRectF(picture), pictureRadius);
            }
        }
        p.setOpacity(1);

        // Title and second line, centred on the row.
        const qreal left = textLeft(row);
        const Texts &texts = textsOf(r, width());
        const auto lines = texts.lines.size();
        // The same text height rowHeight measures, here from the lines actually laid out, so the
        // block is centred on the row.
        const qreal textHeight = titleMetrics.height() + titleGap + lines * lineMetrics.height() +
                                 qMax<qsizetype>(0, lines - 1) * lineSpacing;
        qreal y = box.top() + (box.height() - textHeight) / 2;
        p.setFont(titleFont());
        p.setPen(Theme::text().color());
        p.drawStaticText(QPointF(left, y), texts.title);
        y += titleMetrics.height() + titleGap;
        p.setFont(lineFont());
        p.setPen(Theme::textMuted().color());
        for (const QStaticText &line : texts.lines) {
            p.drawStaticText(QPointF(left, y), line);
            y += lineMetrics.height() + lineSpacing;
        }
    }
}
