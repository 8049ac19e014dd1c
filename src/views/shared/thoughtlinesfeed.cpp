#include "views/shared/thoughtlinesfeed.h"

#include "base/textcount.h"
#include "base/trimming.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Average advance of a monospaced character, as a share of the font size.
constexpr qreal monoAdvance = 0.62;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

// How many code units of a word or a line are kept: far past what a row of
// `budget` characters shows before the painter elides the rest.
qsizetype keptUnits(int budget)
{
    return 16 * qsizetype(budget) + 64;
}

} // namespace

ThoughtLinesFeed::ThoughtLinesFeed(int rows, qreal fontSize, int maxChars)
    : m_rows(std::max(rows, 1)), m_fontSize(fontSize), m_maxChars(maxChars), m_wrapper(lineBudget())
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
    Wrapper wrapper(maxChars);
    wrapper.read(text, lines);
    wrapper.finish(lines);
    return lines;
}

qsizetype ThoughtLinesFeed::Wrapper::read(QStringView text, QStringList &lines)
{
    qsizetype work = text.size();
    for (const QChar c : text) {
        if (c == u'\n') {
            work += endPiece(lines);
        } else if (m_packing) {
            work += pack(c, lines);
        } else {
            m_piece += c;
            // A line far longer than any row is packed at once.
            if (m_piece.size() > keptUnits(m_budget))
                work += startPacking(lines);
        }
    }
    if (!m_packing && !m_piece.isEmpty()) {
        const QString line = trimLineBlanks(m_piece);
        work += line.size();
        if (characterCount(line) > m_budget)
            work += startPacking(lines);
    }
    if (m_packing)
        work += settle(lines);
    return work;
}

qsizetype ThoughtLinesFeed::Wrapper::finish(QStringList &lines)
{
    return endPiece(lines);
}

QString ThoughtLinesFeed::Wrapper::growing() const
{
    if (!m_packing)
        return trimLineBlanks(m_piece);
    if (m_word.isEmpty())
        return m_current;
    if (m_current.isEmpty())
        return m_word;
    return m_current + u' ' + m_word;
}

qsizetype ThoughtLinesFeed::Wrapper::endPiece(QStringList &lines)
{
    qsizetype work = 0;
    if (!m_packing) {
        const QString line = trimLineBlanks(std::exchange(m_piece, QString()));
        if (line.isEmpty())
            return 0;
        work += line.size();
        if (characterCount(line) <= m_budget) {
            lines << line;
            return work;
        }
        m_piece = line;
        work += startPacking(lines);
    }
    // Blanks at the line's end go.
    m_blanks.clear();
    work += commitWord(lines);
    if (!m_current.isEmpty())
        lines << std::exchange(m_current, QString());
    m_currentLength = 0;
    m_packing = false;
    return work;
}

// The line read so far goes through the packing, from its start.
qsizetype ThoughtLinesFeed::Wrapper::startPacking(QStringList &lines)
{
    m_packing = true;
    const QString piece = std::exchange(m_piece, QString());
    qsizetype work = 0;
    for (const QChar c : piece)
        work += pack(c, lines);
    return work;
}

qsizetype ThoughtLinesFeed::Wrapper::pack(QChar c, QStringList &lines)
{
    if (isBlank(c)) {
        // Blanks before the line's first word are trimmed; those after a
        // word wait to see whether the line ends there.
        if (!m_current.isEmpty() || !m_word.isEmpty())
            m_blanks += c;
        return 0;
    }
    qsizetype work = 0;
    if (!m_blanks.isEmpty()) {
        // Only a space parts words; a tab or a carriage return is part of one.
        for (const QChar b : std::as_const(m_blanks)) {
            if (b == u' ')
                work += commitWord(lines);
            else
                take(b);
        }
        m_blanks.clear();
    }
    take(c);
    return work;
}

void ThoughtLinesFeed::Wrapper::take(QChar c)
{
    if (m_word.size() < keptUnits(m_budget)) {
        m_word += c;
        return;
    }
    if (!m_wordCut && m_word.back().isHighSurrogate())
        m_word.chop(1);
    m_wordCut = true;
}

qsizetype ThoughtLinesFeed::Wrapper::wordLength(qsizetype &work) const
{
    if (m_wordCut)
        return qsizetype(m_budget) + 1;
    work += m_word.size();
    return characterCount(m_word);
}

qsizetype ThoughtLinesFeed::Wrapper::commitWord(QStringList &lines)
{
    if (m_word.isEmpty())
        return 0;
    qsizetype work = 0;
    const qsizetype length = wordLength(work);
    if (m_current.isEmpty()) {
        m_current = std::exchange(m_word, QString());
        m_currentLength = length;
    } else if (m_currentLength + 1 + length > m_budget) {
        lines << std::exchange(m_current, std::exchange(m_word, QString()));
        m_currentLength = length;
    } else {
        m_current += u' ' + std::exchange(m_word, QString());
        m_currentLength += 1 + length;
    }
    m_wordCut = false;
    return work;
}

// A row that the word being read no longer fits beside is finished: the
// word only grows.
qsizetype ThoughtLinesFeed::Wrapper::settle(QStringList &lines)
{
    if (m_current.isEmpty() || m_word.isEmpty())
        return 0;
    qsizetype work = 0;
    if (m_currentLength + 1 + wordLength(work) > m_budget) {
        lines << std::exchange(m_current, QString());
        m_currentLength = 0;
    }
    return work;
}

void ThoughtLinesFeed::absorb(const QString &text, qsizetype start)
{
    const qsizetype lastEnd = m_lastStart + m_lastText.size();
    const bool continues =
        !text.isEmpty() && start >= m_lastStart && start <= lastEnd && start + text.size() >= lastEnd &&
        QStringView(text).first(lastEnd - start) == QStringView(m_lastText).sliced(start - m_lastStart);
    QStringList fresh;
    if (!continues) {
        m_consumed = 0;
        m_skip = 0;
        m_pending.clear();
        // A growing line on screen stays as it was.
        m_tailShown = false;
        m_tailSinceMs = -1;
        // A text that begins inside a longer one begins at its first break.
        qsizetype from = 0;
        if (start > 0) {
            const qsizetype lineBreak = text.indexOf(u'\n');
            from = lineBreak < 0 ? 0 : lineBreak + 1;
        }
        m_wrapper = Wrapper(lineBudget());
        m_origin = start + from;
        m_wrapped += m_wrapper.read(QStringView(text).sliced(from), fresh);
    } else if (m_wrapper.budget() != lineBudget()) {
        // A new width: the text read so far is wrapped again, and the lines
        // already taken count as taken.
        m_wrapper = Wrapper(lineBudget());
        if (m_origin >= start) {
            m_wrapped += m_wrapper.read(QStringView(text).sliced(m_origin - start), fresh);
            const qsizetype taken = std::min<qsizetype>(m_consumed, fresh.size());
            fresh.remove(0, taken);
            m_skip = m_consumed - taken;
        } else {
            // Its start is no longer held: only what comes later is new.
            const qsizetype lineBreak = text.indexOf(u'\n', lastEnd - start);
            m_origin = lineBreak < 0 ? lastEnd : start + lineBreak + 1;
            m_wrapped += m_wrapper.read(QStringView(text).sliced(m_origin - start), fresh);
        }
    } else {
        m_wrapped += m_wrapper.read(QStringView(text).sliced(lastEnd - start), fresh);
    }
    m_lastText = text;
    m_lastStart = start;

    if (m_skip > 0) {
        const qsizetype dropped = std::min<qsizetype>(m_skip, fresh.size());
        fresh.remove(0, dropped);
        m_skip -= dropped;
    }
    if (!fresh.isEmpty()) {
        m_consumed += fresh.size();
        if (m_tailShown) {
            // The line growing on screen is done: its row takes the final text.
            m_shown.last().text = fresh.takeFirst();
            m_tailShown = false;
        }
        m_pending << fresh;
        // A reveal keeps only the last `rows` of more than twice `rows`
        // queued lines (revealOne): no more than that is ever needed.
        const qsizetype most = 2 * qsizetype(m_rows) + 1;
        if (m_pending.size() > most)
            m_pending.remove(0, m_pending.size() - most);
        m_tailSinceMs = -1;
    }
    m_tail = m_wrapper.growing();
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
