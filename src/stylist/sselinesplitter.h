#pragma once

#include <QByteArray>
#include <QList>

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

    // The lines that `bytes` completes, in order.
    QList<QByteArray> feed(QByteArrayView bytes);
    // The unterminated last line when the stream ends (none when empty).
    QList<QByteArray> finish();
    // Bytes of the line still waiting for its end.
    qsizetype pendingSize() const { return m_pending.size(); }
    bool lineTooLong() const { return m_tooLong; }

private:
    QByteArray m_pending;
    // A carriage return ended the last chunk: a line feed that opens the
    // next one belongs to it.
    bool m_afterCR = false;
    qsizetype m_maxLine = 0;
    bool m_tooLong = false;

    // Adds to the pending line; false when it would pass the limit.
    bool keep(QByteArrayView bytes);
};
