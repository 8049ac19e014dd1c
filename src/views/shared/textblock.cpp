#include "views/shared/textblock.h"

#include "views/shared/alertaccessible.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

namespace {
// A text wider than this on one line is wrapped in a window; its natural
// width is not worth reading further, and the block asks for no more width
// than this (a layout measures the block's lines at the width it asks for,
// and every glyph measured costs: most of all a glyph no font has, which
// is looked for in every fallback font).
constexpr qreal widestMeasured = 1024;
// The lines kept ready to draw as they were laid out: more than a screen
// shows of a block; lines past them are shaped again when painted.
constexpr qsizetype drawnAsLaidOut = 64;

// Whether any of the text runs right to left (or may be turned so), where a
// wrapped line places its words otherwise than the line's text alone.
bool mayRunRightToLeft(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirNSM:
        case QChar::DirBN:
        case QChar::DirB:
        case QChar::DirS:
        case QChar::DirWS:
        case QChar::DirON:
            break;
        default:
            return true;
        }
    }
    return false;
}

} // namespace

TextBlock::TextBlock(const QString &text, const QFont &font, const ThemeColor &color, QWidget *parent)
    : QWidget(parent), m_colour(color)
{
    // A block is heard by its text; an error line as an alert message.
    alertaccessible::install<TextBlock>();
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
    syncAccessibleName();
    updateGeometry();
    update();
    if (isVisible())
        announce();
}

void TextBlock::syncAccessibleName()
{
    // Heard as it shows: cut where only a line or a few show, whole where
    // the block shows it all.
    const bool cut = m_singleLine || m_maximumLines > 0;
    setAccessibleName(cut ? accessibleText(m_text) : m_text);
}

void TextBlock::setAlert(bool alert)
{
    m_alert = alert;
}

void TextBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    announce();
}

void TextBlock::announce()
{
    if (!m_alert || m_text.isEmpty())
        return;
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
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
    syncAccessibleName();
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
    syncAccessibleName();
    updateGeometry();
    update();
}

qreal TextBlock::textWidth(qreal width) const
{
    return qMax<qreal>(1, qMin(width, m_maximumTextWidth));
}

qreal TextBlock::lineHeight(const Lines &lines) const
{
    return lines.height + m_extraLineSpacing;
}

qreal TextBlock::singleLineHeight() const
{
    // The line as wide as it would be whole, so it is as tall as any part
    // of it a narrower block shows; no wider than the block ever asks for
    // (the natural width of a long text is measured a little past that).
    return linesAt(askedWidth()).height;
}

void TextBlock::relayOut()
{
    m_laidOut.clear();
    m_naturalWidth = -1;
    m_paintedWidth = -1;
    m_linesShown = {};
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
    return linesAt(width).text;
}

const TextBlock::Lines &TextBlock::linesAt(qreal width) const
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

TextBlock::Lines TextBlock::layOut(qreal w) const
{
    if (m_singleLine) {
        const QString line = elidedLine(m_text, font(), w);
        return {{line}, {}, drawnLineHeight(line, font())};
    }
    // Each paragraph wraps on its own, as plain text; past the last line
    // allowed the rest is cut onto that line, so only the lines shown are
    // ever laid out.
    Lines out;
    // A line is drawn as laid out when that draws what its text alone
    // would: not when spaces before it would move it, nor when the font
    // draws lines along it (spaces after it would lengthen them), nor when
    // it or the text laid out with it may run right to left (the wrap
    // takes its direction from that text and aligns it otherwise), nor
    // when its height is not the font's (a glyph from another font, in it
    // or just after it, sets its baseline otherwise).
    const QFont f = font();
    const bool decorated = f.underline() || f.overline() || f.strikeOut();
    const QFontMetricsF metrics(f);
    const auto drawable = [&](const QString &line, const LineWrapper::LaidOut &laidOut) {
        if (decorated || !laidOut.layout || out.text.size() >= drawnAsLaidOut || line.isEmpty())
            return false;
        const QTextLine laid = laidOut.layout->lineAt(laidOut.line);
        return !laidOut.layout->text().at(laid.textStart()).isSpace() && laid.ascent() == metrics.ascent() &&
               laid.leading() == metrics.leading() && !mayRunRightToLeft(laidOut.layout->text());
    };
    // Every line is spaced as the tallest: a glyph drawn by another font
    // (a CJK bracket) can make its line taller than the block's font.
    out.height = metrics.height();
    const auto cut = [&](QStringView rest) {
        const QString line = elidedLine(rest, f, w);
        out.height = qMax(out.height, drawnLineHeight(line, f));
        out.text << line;
    };
    const auto add = [&](const QString &line, const LineWrapper::LaidOut &laidOut) {
        const QTextLine laid = laidOut.layout ? laidOut.layout->lineAt(laidOut.line) : QTextLine();
        out.height = qMax(out.height, drawnLineHeight(line, f, &laid));
        if (drawable(line, laidOut)) {
            out.laidOut.resize(out.text.size());
            out.laidOut.append(laidOut);
        }
        out.text << line;
    };
    const QStringView text(m_text);
    const int limit = m_maximumLines;
    for (qsizetype start = 0;;) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype stop = newline < 0 ? text.size() : newline;
        const bool more = newline >= 0;
        LineWrapper wrapper(text.mid(start, stop - start), f, w);
        if (wrapper.atEnd()) {
            // An empty paragraph takes two lines, as Qt's layout of it plus
            // the blank line always made here.
            for (int blank = 0; blank < 2; ++blank) {
                if (limit > 0 && out.text.size() == limit - 1 && (more || blank == 0)) {
                    cut(text.mid(start));
                    return out;
                }
                out.text << QString();
            }
        }
        while (!wrapper.atEnd()) {
            if (limit > 0 && out.text.size() == limit - 1) {
                const qsizetype at = start + wrapper.position();
                const QString line = wrapper.next();
                if (wrapper.atEnd() && !more)
                    add(line, wrapper.lastLaidOut());
                else
                    cut(text.mid(at));
                return out;
            }
            const QString line = wrapper.next();
            add(line, wrapper.lastLaidOut());
        }
        if (!more)
            return out;
        start = newline + 1;
    }
}

int TextBlock::heightForWidth(int width) const
{
    if (m_singleLine)
        return qCeil(singleLineHeight());
    const Lines &shown = linesAt(width);
    const qsizetype n = shown.text.size();
    const qreal h = n * shown.height + qMax<qsizetype>(0, n - 1) * m_extraLineSpacing;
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

qreal TextBlock::askedWidth() const
{
    return std::min({naturalWidth(), m_maximumTextWidth, widestMeasured});
}

QSize TextBlock::sizeHint() const
{
    const int w = qCeil(askedWidth());
    return QSize(w, m_singleLine ? qCeil(singleLineHeight()) : heightForWidth(w));
}

QSize TextBlock::minimumSizeHint() const
{
    const QFontMetricsF fm(font());
    // A single line may shrink to its ellipsis; wrapped text to a word.
    return QSize(qCeil(fm.horizontalAdvance(QStringLiteral("…"))) * 2,
                 qCeil(m_singleLine ? singleLineHeight() : fm.height()));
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
        m_linesShown = linesAt(width());
        m_painted.resize(m_linesShown.text.size());
        m_advances.fill(-1, m_linesShown.text.size());
        m_paintedWidth = w;
    }
    const QStringList &shown = m_linesShown.text;
    // The block sits at the top of any height beyond its own, or centred
    // when asked.
    const auto n = shown.size();
    const qreal pitch = lineHeight(m_linesShown);
    const qreal blockHeight = n * m_linesShown.height + qMax<qsizetype>(0, n - 1) * m_extraLineSpacing;
    const qreal top = (m_alignment & Qt::AlignVCenter) ? (height() - blockHeight) / 2 : 0;
    // Only the lines in the exposed part are made ready and drawn: a long
    // block inside a scroll area shows a screenful of them.
    const QRect exposed = event->rect();
    const qsizetype first = qBound<qsizetype>(0, qsizetype((exposed.top() - top) / pitch), n);
    qreal y = top + first * pitch;
    // A line's width places it only when it is not on the left, and sizes
    // a strike-out line: measuring it costs as much as laying it out again.
    const bool measured = strikeOut || (m_alignment & (Qt::AlignHCenter | Qt::AlignRight));
    for (qsizetype i = first; i < n && y < exposed.bottom() + 1; ++i, y += pitch) {
        const LineWrapper::LaidOut *laidOut =
            i < m_linesShown.laidOut.size() && m_linesShown.laidOut.at(i).layout ? &m_linesShown.laidOut.at(i)
                                                                                 : nullptr;
        if (m_advances.at(i) < 0) {
            m_advances[i] = measured ? fm.horizontalAdvance(shown.at(i)) : 0;
            if (!laidOut)
                m_painted[i] = preparedPlainText(shown.at(i), glyphs);
        }
        // Each line's place in the width, as a single line of text aligned
        // in its rectangle would take it.
        const qreal advance = m_advances.at(i);
        qreal x = left;
        if (m_alignment & Qt::AlignHCenter)
            x += (w - advance) / 2;
        else if (m_alignment & Qt::AlignRight)
            x += w - advance;
        if (laidOut) {
            const QTextLine line = laidOut->layout->lineAt(laidOut->line);
            line.draw(&p, QPointF(x - line.x(), y - line.y()));
        } else {
            p.drawStaticText(QPointF(x, y), m_painted.at(i));
        }
        if (strikeOut) {
            const qreal thickness = qMax<qreal>(1, fm.lineWidth());
            p.fillRect(QRectF(x, y + fm.ascent() - fm.strikeOutPos() - thickness / 2, advance, thickness),
                       m_colour.color());
        }
    }
}
