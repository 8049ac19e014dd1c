#include "views/shared/linewrapper.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace {
// The first window holds about this many lines of text: enough that it
// gives a settled line or two besides the one its end may cut, short enough
// that a caller wanting two lines reads little more.
constexpr qreal windowLines = 2.5;
// Each window after it holds twice as many lines, up to this many: the line
// a window's end cuts is laid out (and its text shaped) twice, so few lines
// to a window shape a long text nearly twice over; Qt's reading ahead to the
// end of a long word still stays within a window.
constexpr qreal widestWindowLines = 8;
// Windows are never shorter than this (narrow columns, wide fonts).
constexpr qsizetype minimumWindow = 48;
// How much of a text is measured at once for its width.
constexpr qsizetype measuredStretch = 4096;

// `end` moved past the second half of a surrogate pair it would split.
qsizetype wholeCodePoints(QStringView text, qsizetype end)
{
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
        ++end;
    return end;
}

qsizetype charactersAcross(const QFont &font, qreal width)
{
    const qreal average = qMax<qreal>(1, QFontMetricsF(font).averageCharWidth());
    return qsizetype(qMin<qreal>(width / average, 1e6));
}
} // namespace

LineWrapper::LineWrapper(QStringView paragraph, const QFont &font, qreal width)
    : m_text(paragraph), m_font(font), m_width(qMax<qreal>(1, width))
{
    m_unitsPerLine = qMax<qreal>(1, charactersAcross(font, m_width));
    m_windowLines = windowLines;
}

QString LineWrapper::next()
{
    if (atEnd())
        return {};
    if (m_readyIndex >= m_ready.size())
        layOutWindow();
    const Span line = m_ready.at(m_readyIndex++);
    m_next = line.start + line.length;
    return m_text.mid(line.start, line.length).trimmed().toString();
}

LineWrapper::LaidOut LineWrapper::lastLaidOut() const
{
    if (m_readyIndex == 0 || m_ready.at(m_readyIndex - 1).line < 0)
        return {};
    return {m_layout, m_ready.at(m_readyIndex - 1).line};
}

void LineWrapper::layOutWindow()
{
    m_ready.clear();
    m_readyIndex = 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (qsizetype size = qMax(minimumWindow, qsizetype(m_windowLines * m_unitsPerLine) + 1);; size *= 2) {
        const qsizetype end = wholeCodePoints(m_text, qMin(m_text.size(), m_next + size));
        const bool whole = end >= m_text.size();
        auto layout = std::make_shared<QTextLayout>(m_text.mid(m_next, end - m_next).toString(), m_font);
        layout->setTextOption(option);
        // Its glyphs are kept for drawing the lines it gives.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(m_width);
            // Its baseline where a static text of the line alone puts it.
            line.setLeadingIncluded(true);
            m_ready.append({m_next + line.textStart(), line.textLength(), line.lineNumber()});
        }
        layout->endLayout();
        m_layout = std::move(layout);
        // The last line ran into the window's end; the text after it may
        // have wrapped it elsewhere, so it is laid out again with the next
        // window. A window of one line (many code units, little width) is
        // tried again twice as long.
        if (!whole && !m_ready.isEmpty())
            m_ready.removeLast();
        if (!m_ready.isEmpty() && m_ready.last().start + m_ready.last().length > m_next) {
            // The next window is sized from the lines this one settled (the
            // font's average width misjudges wide glyphs, and characters
            // of two code units).
            const qsizetype settled = m_ready.last().start + m_ready.last().length - m_next;
            m_unitsPerLine = qMax<qreal>(1, qreal(settled) / m_ready.size());
            m_windowLines = qMin(2 * m_windowLines, widestWindowLines);
            return;
        }
        if (whole) {
            // Nothing Qt would call a line is left; take the rest as one.
            m_ready = {{m_next, m_text.size() - m_next, -1}};
            return;
        }
        m_ready.clear();
    }
}

QStringList wrappedLines(QStringView paragraph, const QFont &font, qreal width, int maximumLines)
{
    QStringList out;
    LineWrapper wrapper(paragraph, font, width);
    while (!wrapper.atEnd()) {
        if (maximumLines > 0 && out.size() == maximumLines - 1) {
            const qsizetype start = wrapper.position();
            const QString line = wrapper.next();
            out << (wrapper.atEnd() ? line : elidedLine(paragraph.mid(start), font, width));
            break;
        }
        out << wrapper.next();
    }
    return out;
}

qsizetype wrappedLineCount(QStringView paragraph, const QFont &font, qreal width, int maximumLines)
{
    qsizetype count = 0;
    LineWrapper wrapper(paragraph, font, width);
    for (; !wrapper.atEnd() && (maximumLines <= 0 || count < maximumLines); ++count)
        wrapper.next();
    return count;
}

QString elidedLine(QStringView text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    // A start twice as wide as the line, found by doubling, cuts exactly
    // where the whole text would.
    for (qsizetype size = qMax(minimumWindow, 2 * charactersAcross(font, width) + 1);; size *= 2) {
        const qsizetype end = wholeCodePoints(text, qMin(text.size(), size));
        QString shown = text.left(end).toString();
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Qt gives back a text that fits as it is: one that does not was
        // wider than the line, and is cut.
        QString elided = metrics.elidedText(shown, Qt::ElideRight, width);
        if (end >= text.size() || elided != shown)
            return elided;
    }
}

qreal drawnLineHeight(QStringView line, const QFont &font, const QTextLine *laidOut)
{
    const QFontMetricsF metrics(font);
    // Only a character the font lacks brings in another font's metrics. The
    // line is laid out as far as its first few dozen such characters, with
    // what stands between them (a bracket takes its font from the script
    // round it), so a long line of another script costs a short one.
    constexpr int foreignLaidOut = 32;
    int foreign = 0;
    qsizetype end = 0;
    for (qsizetype i = 0; i < line.size() && foreign < foreignLaidOut; ++i) {
        char32_t c = line[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(line[i], line[i + 1]);
            ++i;
        }
        if (metrics.inFontUcs4(c) || QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format)
            continue;
        ++foreign;
        end = i + 1;
    }
    if (foreign == 0)
        return metrics.height();
    if (laidOut && laidOut->isValid())
        return qMax(metrics.height(), laidOut->ascent() + laidOut->descent());
    // A character or two past the last one counted, so a closing bracket
    // after it keeps its place.
    QTextLayout layout(line.left(qMin(line.size(), end + 2)).toString(), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    if (laid.isValid())
        laid.setLineWidth(1e6); // the whole line, never wrapped
    layout.endLayout();
    return qMax(metrics.height(), laid.isValid() ? laid.ascent() + laid.descent() : 0);
}

qreal lineAdvance(QStringView text, const QFont &font, qreal limit)
{
    const QFontMetricsF metrics(font);
    qreal advance = 0;
    // Stretches grow from a line's worth, so a narrow limit reads little.
    qsizetype stretch = qMax(minimumWindow, charactersAcross(font, qMin<qreal>(limit, 1e6)) + 1);
    for (qsizetype start = 0; start < text.size() && advance <= limit;
         stretch = qMin(2 * stretch, measuredStretch)) {
        const qsizetype end = wholeCodePoints(text, qMin(text.size(), start + stretch));
        advance += metrics.horizontalAdvance(text.mid(start, end - start).toString());
        start = end;
    }
    return advance;
}
