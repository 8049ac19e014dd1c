#pragma once

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstring>
#include <utility>

// Cuts a byte stream into lines as it arrives, whatever the chunk borders:
// lines end at a line feed, a carriage return and line feed, or a lone
// carriage return; the terminators are not part of the lines. No network
// here, so it can be fed arbitrary bytes.
class SseLineSplitter
{
public:
    // Lines may grow to `maxLineBytes` (0: no limit). A longer one stops the
    // splitter: feed() gives the lines before it and lineTooLong() is true.
    // Its buffer is set aside once, so a long line is never copied as it grows.
    explicit SseLineSplitter(qsizetype maxLineBytes = 0) : m_maxLine(maxLineBytes) {}

    // Calls `onLine(QByteArrayView line, qsizetype ending)` for each line
    // that `bytes` completes, in order, until it returns false; returns
    // false then. `ending` is the bytes of the terminator as they arrived
    // (1 for LF or CR, 2 for CR LF), so the line and its ending together are
    // every byte the line took on the wire. A line is only valid during its
    // call: a line wholly inside `bytes` is not copied at all.
    template <class OnLine> bool feed(QByteArrayView bytes, OnLine &&onLine);
    // The lines that `bytes` completes, in order.
    QList<QByteArray> feed(QByteArrayView bytes);
    // The unterminated last line when the stream ends (none when empty).
    QList<QByteArray> finish();
    // A line outgrew the limit; nothing more is split after it.
    bool lineTooLong() const { return m_tooLong; }

private:
    QByteArray m_pending;
    // A carriage return ended the last chunk: a line feed that opens the
    // next one belongs to it.
    bool m_afterCR = false;
    // Such a line feed arrived after its line was handed on: it is counted
    // with the next line's ending.
    qsizetype m_uncounted = 0;
    qsizetype m_maxLine = 0;
    bool m_tooLong = false;

    // Adds to the pending line; false when it would pass the limit.
    bool keep(QByteArrayView bytes);
    // The pending line was read: empty it, keeping the room of a usual one.
    void release();
};

template <class OnLine> bool SseLineSplitter::feed(QByteArrayView bytes, OnLine &&onLine)
{
    if (m_tooLong)
        return true;
    qsizetype start = 0;
    if (m_afterCR && !bytes.isEmpty() && bytes.front() == '\n') {
        start = 1;
        m_uncounted = 1;
    }
    if (!bytes.isEmpty())
        m_afterCR = false;
    const char *const data = bytes.data();
    const qsizetype size = bytes.size();
    // The next line feed and carriage return are each looked for with memchr
    // and kept until a line passes them, so a chunk is scanned once for each.
    const auto next = [&](char c, qsizetype from) {
        if (from >= size)
            return size;
        const void *found = std::memchr(data + from, c, size_t(size - from));
        return found ? qsizetype(static_cast<const char *>(found) - data) : size;
    };
    qsizetype nextLF = -1;
    qsizetype nextCR = -1;
    for (;;) {
        if (nextLF < start)
            nextLF = next('\n', start);
        if (nextCR < start)
            nextCR = next('\r', start);
        qsizetype i = std::min(nextLF, nextCR);
        if (i >= size)
            break;
        const char c = data[i];
        const QByteArrayView tail = bytes.sliced(start, i - start);
        const qsizetype terminator = c == '\r' && i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
        const qsizetype ending = terminator + std::exchange(m_uncounted, 0);
        bool more = true;
        if (m_pending.isEmpty()) {
            if (m_maxLine > 0 && tail.size() > m_maxLine) {
                m_tooLong = true;
                return true;
            }
            more = onLine(tail, ending);
        } else {
            if (!keep(tail))
                return true;
            more = onLine(QByteArrayView(m_pending), ending);
            release();
        }
        i += terminator - 1;
        if (terminator == 1 && c == '\r' && i + 1 == size)
            m_afterCR = true;
        start = i + 1;
        if (!more)
            return false;
    }
    if (start < size)
        keep(bytes.sliced(start));
    return true;
}
