#include "views/shared/thoughtlinesfeed.h"

#include "base/textcount.h"
#include "base/trimming.h"

#include <algorithm>
#include <cmath>

namespace {

// Average advance of a monospaced character, as a share of the font size.
constexpr qreal monoAdvance = 0.62;

} // namespace

ThoughtLinesFeed::ThoughtLinesFeed(int rows, qreal fontSize, int maxChars)
    : m_rows(std::max(rows, 1)), m_fontSize(fontSize), m_maxChars(maxChars)
{}

int ThoughtLinesFeed::lineBudget(qreal width, qreal fontSize, int maxChars)
{
    if (width <= 0 || fontSize <= 0)
        return maxChars;
    const int fit = static_cast<int>(std::trunc(width / (fontSize * monoAdvance))) - 1;
    return std::min(maxChars, std::max(fit, minimumBudget));
}

QStringList ThoughtLinesFeed::wrap(const QString &text, int maxChars)
{
    QStringList lines;
    const QStringList pieces = text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &raw : pieces) {
        const QString piece = trimLineBlanks(raw);
        if (piece.isEmpty())
            continue;
        if (characterCount(piece) <= maxChars) {
            lines << piece;
            continue;
        }
        const QStringList words = piece.split(u' ', Qt::SkipEmptyParts);
        QString current;
        qsizetype currentLength = 0;
        for (const QString &word : words) {
            const qsizetype length = characterCount(word);
            if (current.isEmpty()) {
                current = word;
                currentLength = length;
            } else if (currentLength + 1 + length > maxChars) {
                lines << current;
                current = word;
                currentLength = length;
            } else {
                current += u' ' + word;
                currentLength += 1 + length;
            }
        }
        if (!current.isEmpty())
            lines << current;
    }
    return lines;
}

void ThoughtLinesFeed::absorb(const QString &text)
{
    if (text.isEmpty() || !text.startsWith(m_lastText)) {
        m_consumed = 0;
        m_pending.clear();
        // A growing line on screen stays as it was.
        m_tailShown = false;
        m_tailSinceMs = -1;
    }
    m_lastText = text;
    const QStringList lines = wrap(text, lineBudget());
    int complete = static_cast<int>(lines.size());
    if (!text.endsWith(u'\n'))
        complete = std::max(complete - 1, 0);
    if (m_consumed < complete) {
        QStringList finished = lines.mid(m_consumed, complete - m_consumed);
        if (m_tailShown) {
            // The line growing on screen is done: its row takes the final text.
            m_shown.last().text = finished.takeFirst();
            m_tailShown = false;
        }
        m_pending << finished;
        m_consumed = complete;
        m_tailSinceMs = -1;
    }
    m_tail = complete < lines.size() ? lines.last() : QString();
    if (m_tailShown && !m_tail.isEmpty())
        m_shown.last().text = m_tail;
}

void ThoughtLinesFeed::start(qint64 nowMs)
{
    m_running = true;
    m_nextPassMs = nowMs;
}

ThoughtLinesFeed::Step ThoughtLinesFeed::advance(qint64 nowMs)
{
    Step step;
    while (m_running && m_nextPassMs <= nowMs) {
        if (m_pending.isEmpty() && !m_tailShown && !m_tail.isEmpty()) {
            // Nothing queued: the growing line shows once it has waited.
            if (m_tailSinceMs < 0)
                m_tailSinceMs = m_nextPassMs;
            if (m_nextPassMs - m_tailSinceMs >= tailPauseMs) {
                append(m_tail, step);
                m_tailShown = true;
            }
            m_nextPassMs += idleWaitMs;
            continue;
        }
        if (m_pending.isEmpty()) {
            // Nothing can be queued while this call runs, so the idle passes
            // up to now all find the queue empty: skip them at once.
            const qint64 idlePasses = (nowMs - m_nextPassMs) / idleWaitMs + 1;
            m_nextPassMs += idlePasses * idleWaitMs;
            break;
        }
        m_nextPassMs += revealOne(step);
    }
    return step;
}

qint64 ThoughtLinesFeed::revealOne(Step &step)
{
    // A stream that outruns the reveal skips ahead instead of falling behind.
    if (m_pending.size() > 2 * m_rows)
        m_pending = m_pending.mid(m_pending.size() - m_rows);
    append(m_pending.takeFirst(), step);
    return m_pending.size() > m_rows ? quickWaitMs : readWaitMs;
}

void ThoughtLinesFeed::append(const QString &text, Step &step)
{
    m_shown.append(Line{QUuid::createUuid(), text});
    ++step.revealed;
    while (m_shown.size() > m_rows)
        step.pushedOut.append(m_shown.takeFirst());
}
