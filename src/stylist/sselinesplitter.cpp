#include "stylist/sselinesplitter.h"

bool SseLineSplitter::keep(QByteArrayView bytes)
{
    if (m_maxLine > 0) {
        if (m_pending.size() + bytes.size() > m_maxLine) {
            m_tooLong = true;
            return false;
        }
        // A line past the usual sizes gets room for the longest at once.
        constexpr qsizetype usual = 64 * 1024;
        if (m_pending.size() + bytes.size() > usual && m_pending.capacity() < m_maxLine)
            m_pending.reserve(m_maxLine);
    }
    m_pending.append(bytes);
    return true;
}

QList<QByteArray> SseLineSplitter::feed(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    if (m_tooLong)
        return lines;
    qsizetype start = 0;
    if (m_afterCR && !bytes.isEmpty() && bytes.front() == '\n')
        start = 1;
    if (!bytes.isEmpty())
        m_afterCR = false;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        if (!keep(bytes.sliced(start, i - start)))
            return lines;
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
        keep(bytes.sliced(start));
    return lines;
}

QList<QByteArray> SseLineSplitter::finish()
{
    m_afterCR = false;
    if (m_tooLong)
        return {};
    if (m_pending.isEmpty())
        return {};
    return {std::exchange(m_pending, {})};
}
