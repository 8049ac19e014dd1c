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
    // The lines that `bytes` completes, in order.
    QList<QByteArray> feed(QByteArrayView bytes);
    // The unterminated last line when the stream ends (none when empty).
    QList<QByteArray> finish();
    // Bytes of the line still waiting for its end.
    qsizetype pendingSize() const { return m_pending.size(); }

private:
    QByteArray m_pending;
    // A carriage return ended the last chunk: a line feed that opens the
    // next one belongs to it.
    bool m_afterCR = false;
};
