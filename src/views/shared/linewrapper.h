#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

class QTextLayout;
class QTextLine;

// Wraps one paragraph of plain text at a width, a line at a time, as Qt's
// line layout would (at word boundaries, anywhere inside a word wider than
// the width). Qt lays out a whole text at once and, on a word wider than the
// width, reads ahead to the word's end for every line: quadratic on a long
// text without spaces. The wrapper lays out a window a few lines long at a
// time and keeps every line of it but the last, which the window's end may
// have cut; so the time is linear in the text whatever its shape, and a
// caller that wants two lines reads two lines' worth of it.
//
// The paragraph is viewed, not copied: it must outlive the wrapper.
class LineWrapper
{
public:
    LineWrapper(QStringView paragraph, const QFont &font, qreal width);

    bool atEnd() const { return m_next >= m_text.size(); }
    // Where the next line starts in the paragraph.
    qsizetype position() const { return m_next; }
    // The next line, without the spaces at its ends; empty at the end.
    QString next();

    // Where the line next() last gave was laid out: the layout of its window
    // and its index there, so it can be drawn as laid out instead of being
    // shaped again. No layout when the line was not one of Qt's.
    struct LaidOut
    {
        std::shared_ptr<const QTextLayout> layout;
        int line = -1;
    };
    LaidOut lastLaidOut() const;

private:
    struct Span
    {
        qsizetype start;
        qsizetype length;
        int line = -1; // in m_layout
    };
    void layOutWindow();

    QStringView m_text;
    QFont m_font;
    qreal m_width;
    qreal m_unitsPerLine;    // code units a line is expected to hold
    qreal m_windowLines = 0; // lines in the next window
    qsizetype m_next = 0;
    QList<Span> m_ready;
    qsizetype m_readyIndex = 0;
    std::shared_ptr<const QTextLayout> m_layout; // of the window m_ready came from
};

// `paragraph` wrapped at `width`: at most `maximumLines` lines (0 is no
// limit), the last of them cut with an ellipsis when text is left over.
QStringList wrappedLines(QStringView paragraph, const QFont &font, qreal width, int maximumLines = 0);
// How many lines wrappedLines gives, without cutting the last of them.
qsizetype wrappedLineCount(QStringView paragraph, const QFont &font, qreal width, int maximumLines = 0);

// `text` on one line at `width`, line breaks read as spaces, cut with an
// ellipsis when it is wider. Reads only as much of the text as the width
// shows.
QString elidedLine(QStringView text, const QFont &font, qreal width);

// The height `line` takes drawn on one line: the font's own, or more where
// a glyph the font lacks comes from a font of taller metrics (a CJK bracket
// drawn by a fallback font sets the line's ascent and descent). `laidOut`
// is the line as already laid out, when it was (it is not laid out again).
qreal drawnLineHeight(QStringView line, const QFont &font, const QTextLine *laidOut = nullptr);

// The width of `text` on one line, read a stretch at a time and stopped
// once past `limit` (it is then some width beyond the limit).
qreal lineAdvance(QStringView text, const QFont &font, qreal limit);
