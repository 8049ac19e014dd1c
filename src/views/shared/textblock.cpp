#include "views/shared/textblock.h"

#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
// A text wider than this on one line is wrapped in any window; its natural
// width is not worth reading a megabyte for.
constexpr qreal widestMeasured = 4096;
} // namespace

TextBlock::TextBlock(const QString &text, const QFont &font, const ThemeColor &color, QWidget *parent)
    : QWidget(parent), m_colour(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(text);
}

void TextBlock::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    relayOut();
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TextBlock::setColor(const ThemeColor &color)
{
    m_colour = color;
    update();
}

void TextBlock::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_paintedWidth = -1; // the lines' widths may now be wanted
    update();
}

void TextBlock::setExtraLineSpacing(qreal points)
{
    m_extraLineSpacing = points;
    updateGeometry();
    update();
}

void TextBlock::setMaximumTextWidth(qreal points)
{
    m_maximumTextWidth = points;
    relayOut();
    updateGeometry();
    update();
}

void TextBlock::setSingleLine(bool singleLine)
{
    m_singleLine = singleLine;
    relayOut();
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(!singleLine);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void TextBlock::setMaximumLines(int lines)
{
    m_maximumLines = qMax(0, lines);
    relayOut();
    updateGeometry();
    update();
}

qreal TextBlock::textWidth(qreal width) const
{
    return qMax<qreal>(1, qMin(width, m_maximumTextWidth));
}

qreal TextBlock::lineHeight() const
{
    return QFontMetricsF(font()).height() + m_extraLineSpacing;
}

void TextBlock::relayOut()
{
    m_laidOut.clear();
    m_naturalWidth = -1;
    m_paintedWidth = -1;
    m_linesShown.clear();
    m_painted.clear();
    m_advances.clear();
}

void TextBlock::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        relayOut();
    QWidget::changeEvent(event);
}

QStringList TextBlock::lines(qreal width) const
{
    const qreal w = textWidth(width);
    for (const auto &[laidOutAt, laidOut] : std::as_const(m_laidOut)) {
        if (laidOutAt == w)
            return laidOut;
    }
    if (m_laidOut.size() == 4)
        m_laidOut.remove(0);
    m_laidOut.append({w, layOut(w)});
    return m_laidOut.last().second;
}

QStringList TextBlock::layOut(qreal w) const
{
    if (m_singleLine)
        return {elidedLine(m_text, font(), w)};
    // Each paragraph wraps on its own, as plain text; past the last line
    // allowed the rest is cut onto that line, so only the lines shown are
    // ever laid out.
    QStringList out;
    const QStringView text(m_text);
    const int limit = m_maximumLines;
    for (qsizetype start = 0;;) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype stop = newline < 0 ? text.size() : newline;
        const bool more = newline >= 0;
        LineWrapper wrapper(text.mid(start, stop - start), font(), w);
        if (wrapper.atEnd()) {
            // An empty paragraph takes two lines, as Qt's layout of it plus
            // the blank line always made here.
            for (int blank = 0; blank < 2; ++blank) {
                if (limit > 0 && out.size() == limit - 1 && (more || blank == 0))
                    return out << elidedLine(text.mid(start), font(), w);
                out << QString();
            }
        }
        while (!wrapper.atEnd()) {
            if (limit > 0 && out.size() == limit - 1) {
                const qsizetype at = start + wrapper.position();
                const QString line = wrapper.next();
                return out << (wrapper.atEnd() && !more ? line : elidedLine(text.mid(at), font(), w));
            }
            out << wrapper.next();
        }
        if (!more)
            return out;
        start = newline + 1;
    }
}

int TextBlock::heightForWidth(int width) const
{
    const qsizetype n = m_singleLine ? 1 : lines(width).size();
    const qreal h = n * QFontMetricsF(font()).height() + qMax<qsizetype>(0, n - 1) * m_extraLineSpacing;
    return qCeil(h);
}

qreal TextBlock::naturalWidth() const
{
    if (m_naturalWidth < 0) {
        // The widest paragraph on one line, measured only as far as the
        // widest the block is allowed, and never past what any screen shows.
        const qreal limit = qMin(m_maximumTextWidth, widestMeasured);
        qreal natural = 0;
        for (const QStringView paragraph : QStringView(m_text).tokenize(QLatin1Char('\n'))) {
            natural = qMax(natural, lineAdvance(paragraph, font(), limit));
            if (natural > limit)
                break;
        }
        m_naturalWidth = natural;
    }
    return m_naturalWidth;
}

QSize TextBlock::sizeHint() const
{
    const QFontMetricsF fm(font());
    const int w = qCeil(qMin(naturalWidth(), m_maximumTextWidth));
    return QSize(w, m_singleLine ? qCeil(fm.height()) : heightForWidth(w));
}

QSize TextBlock::minimumSizeHint() const
{
    const QFontMetricsF fm(font());
    // A single line may shrink to its ellipsis; wrapped text to a word.
    return QSize(qCeil(fm.horizontalAdvance(QStringLiteral("…"))) * 2, qCeil(fm.height()));
}

void TextBlock::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A static text strikes a line through only part of the way: the line
    // is drawn here, under the whole line of text.
    QFont glyphs = font();
    const bool strikeOut = glyphs.strikeOut();
    glyphs.setStrikeOut(false);
    p.setFont(glyphs);
    p.setPen(m_colour.color());

    const qreal w = textWidth(width());
    qreal left = 0;
    if (m_alignment & Qt::AlignHCenter)
        left = (width() - w) / 2;
    else if (m_alignment & Qt::AlignRight)
        left = width() - w;

    const QFontMetricsF fm(font());
    if (w != m_paintedWidth) {
        m_painted.clear();
        m_advances.clear();
        m_linesShown = lines(width());
        m_painted.resize(m_linesShown.size());
        m_advances.fill(-1, m_linesShown.size());
        m_paintedWidth = w;
    }
    // The block sits at the top of any height beyond its own, or centred
    // when asked.
    const auto n = m_linesShown.size();
    const qreal blockHeight = n * fm.height() + qMax<qsizetype>(0, n - 1) * m_extraLineSpacing;
    const qreal top = (m_alignment & Qt::AlignVCenter) ? (height() - blockHeight) / 2 : 0;
    // Only the lines in the exposed part are made ready and drawn: a long
    // block inside a scroll area shows a screenful of them.
    const QRect exposed = event->rect();
    const qsizetype first = qBound<qsizetype>(0, qsizetype((exposed.top() - top) / lineHeight()), n);
    qreal y = top + first * lineHeight();
    // A line's width places it only when it is not on the left, and sizes
    // a strike-out line: measuring it costs as much as laying it out again.
    const bool measured = strikeOut || (m_alignment & (Qt::AlignHCenter | Qt::AlignRight));
    for (qsizetype i = first; i < n && y < exposed.bottom() + 1; ++i, y += lineHeight()) {
        if (m_advances.at(i) < 0) {
            m_advances[i] = measured ? fm.horizontalAdvance(m_linesShown.at(i)) : 0;
            m_painted[i] = preparedPlainText(m_linesShown.at(i), glyphs);
        }
        // Each line's place in the width, as a single line of text aligned
        // in its rectangle would take it.
        const qreal advance = m_advances.at(i);
        qreal x = left;
        if (m_alignment & Qt::AlignHCenter)
            x += (w - advance) / 2;
        else if (m_alignment & Qt::AlignRight)
            x += w - advance;
        p.drawStaticText(QPointF(x, y), m_painted.at(i));
        if (strikeOut) {
            const qreal thickness = qMax<qreal>(1, fm.lineWidth());
            p.fillRect(QRectF(x, y + fm.ascent() - fm.strikeOutPos() - thickness / 2, advance, thickness),
                       m_colour.color());
        }
    }
}
