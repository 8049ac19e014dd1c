#include "stylist/sselinesplitter.h"

QList<QByteArray> SseLineSplitter::feed(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    if (m_afterCR && !bytes.isEmpty() && bytes.front() == '\n')
        start = 1;
    if (!bytes.isEmpty())
        m_afterCR = false;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        m_pending.append(bytes.sliced(start, i - start));
        lines.append(std::exchange(m_pending, {}));
        if (c == '\r') {
            if (i + 1 < bytes.size()) {
                if (bytes[i + 1] == '\n')
                    ++i;
            } else {
                m_afterCR = true;
            }
        }
        start = i + 1;
    }
    if (start < bytes.size())
        m_pending.append(bytes.sliced(start));
    return lines;
}

QList<QByteArray> SseLineSplitter::finish()
{
    m_afterCR = false;
    if (m_pending.isEmpty())
        return {};
    return {std::exchange(m_pending, {})};
}
