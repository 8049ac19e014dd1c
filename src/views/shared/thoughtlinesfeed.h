#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// What the thought lines show, without the widget: the growing text is cut
// into lines that fit, the complete ones are queued, and a reveal schedule
// moves them onto a column of `rows` lines one at a time at a readable pace.
//
// The schedule is a loop of passes on the monotonic clock: a pass with
// nothing queued waits 0.1 s; a pass that reveals a line waits 0.55 s while
// more than `rows` lines are still queued, otherwise 0.8 s. The owner calls
// advance() with the current time (its timer, or a test moving a
// ManualClock) and every pass due by then runs.
//
// The last line of a text that does not end with a line break may still
// grow. Once nothing is queued and it has waited `tailPauseMs`, it shows on
// the bottom row all the same and grows there in place; when it is finished
// its final text takes that row, so it never shows twice. Reasoning without
// line breaks thus shows as it comes instead of never.
//
// Character counts are counts of whole characters (grapheme clusters).
class ThoughtLinesFeed
{
public:
    struct Line
    {
        QUuid id;
        QString text;
        bool operator==(const Line &other) const { return id == other.id && text == other.text; }
    };

    static constexpr qint64 idleWaitMs = 100;
    static constexpr qint64 quickWaitMs = 550;
    static constexpr qint64 readWaitMs = 800;
    static constexpr qint64 tailPauseMs = 600;
    // Lines never get fewer characters than this from a narrow width.
    static constexpr int minimumBudget = 20;

    ThoughtLinesFeed(int rows, qreal fontSize, int maxChars);

    // How many characters a line may hold at `width` points (0 or less: not
    // measured yet, so `maxChars`).
    static int lineBudget(qreal width, qreal fontSize, int maxChars);
    int lineBudget() const { return lineBudget(m_width, m_fontSize, m_maxChars); }

    // Cuts a text into display lines: one per non-blank line of the text,
    // longer ones packed greedily at spaces; a word longer than `maxChars`
    // stands alone, unbroken.
    static QStringList wrap(const QString &text, int maxChars);

    // Takes the text received so far and queues its newly complete lines.
    // `text` may be the end of a longer text that begins `start` code units
    // before it (a stream held only by its end); only what it adds to the
    // text last taken is read, so a stream costs what its length costs. A
    // text that is empty or does not continue the previous one starts
    // afresh: the queue is dropped, the lines on screen stay. A fresh text
    // that begins inside a longer one begins at its first line break, as a
    // line cut at its start is no line to show. A growing last line on
    // screen takes the text it has now.
    void absorb(const QString &text, qsizetype start = 0);

    // A new width is used from the next absorb(); nothing is rewrapped.
    void setWidth(qreal width) { m_width = width; }
    qreal width() const { return m_width; }

    // The reveal loop: its first pass is due at `nowMs`.
    void start(qint64 nowMs);
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }
    qint64 nextPassMs() const { return m_nextPassMs; }

    struct Step
    {
        int revealed = 0;      // lines put on screen by this call
        QList<Line> pushedOut; // lines that left the top of the column
    };
    // Runs every pass due by `nowMs`.
    Step advance(qint64 nowMs);

    int rows() const { return m_rows; }
    qreal fontSize() const { return m_fontSize; }
    int maxChars() const { return m_maxChars; }
    const QStringList &pending() const { return m_pending; }
    const QList<Line> &shown() const { return m_shown; }
    int consumed() const { return static_cast<int>(m_consumed); }
    const QString &lastText() const { return m_lastText; }
    qsizetype lastStart() const { return m_lastStart; }
    // Code units the wrapping has read or measured so far.
    qsizetype charactersWrapped() const { return m_wrapped; }
    // Whether the last line, while it may still grow, is the newest line on
    // screen.
    bool showsGrowingLine() const { return m_tailShown; }

private:
    // wrap(), a piece at a time: the lines it gives stay as they are, and
    // the line still growing is kept apart. A word or a line too long to
    // ever show whole is kept only as far as any row shows it.
    class Wrapper
    {
    public:
        explicit Wrapper(int budget = 0) : m_budget(budget) {}
        int budget() const { return m_budget; }
        // Reads `text`, appending the lines it finishes to `lines`; returns
        // the code units read or measured.
        qsizetype read(QStringView text, QStringList &lines);
        // The text ends: its last line is finished.
        qsizetype finish(QStringList &lines);
        // The last line while the text may still grow it, or empty.
        QString growing() const;

    private:
        qsizetype endPiece(QStringList &lines);
        qsizetype startPacking(QStringList &lines);
        qsizetype pack(QChar c, QStringList &lines);
        void take(QChar c);
        qsizetype commitWord(QStringList &lines);
        qsizetype settle(QStringList &lines);
        // The word's length in characters, more than the budget for a
        // word cut short.
        qsizetype wordLength(qsizetype &work) const;

        int m_budget;
        // The line so far while it may still show whole.
        QString m_piece;
        bool m_packing = false;
        // Packing at spaces: the row being filled, the word being read and
        // the blanks after it (which go if the line ends there).
        QString m_current;
        qsizetype m_currentLength = 0;
        QString m_word;
        bool m_wordCut = false;
        QString m_blanks;
    };

    // One pass at time `at` that finds lines queued; returns its wait.
    qint64 revealOne(Step &step);
    void append(const QString &text, Step &step);

    int m_rows;
    qreal m_fontSize;
    int m_maxChars;

    QStringList m_pending;
    QList<Line> m_shown;
    qsizetype m_consumed = 0;
    // Lines still to drop from the wrapping (after a new width gave fewer).
    qsizetype m_skip = 0;
    QString m_lastText;
    qsizetype m_lastStart = 0;
    Wrapper m_wrapper;
    // Where in the whole text the wrapping began.
    qsizetype m_origin = 0;
    qsizetype m_wrapped = 0;
    qreal m_width = 0;
    QString m_tail;
    bool m_tailShown = false;
    // The pass at which the growing line was first found waiting, or -1.
    qint64 m_tailSinceMs = -1;

    bool m_running = false;
    qint64 m_nextPassMs = 0;
};
