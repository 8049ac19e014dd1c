#include "stylist/sselinesplitter.h"

namespace {
// Lines up to this size keep their buffer from one line to the next.
constexpr qsizetype usualLine = 64 * 1024;
} // namespace

bool SseLineSplitter::keep(QByteArrayView bytes)
{
    if (m_maxLine > 0) {
        if (m_pending.size() + bytes.size() > m_maxLine) {
            m_tooLong = true;
            return false;
        }
        // A line past the usual sizes gets room for the longest at once.
        if (m_pending.size() + bytes.size() > usualLine && m_pending.capacity() < m_maxLine)
            m_pending.reserve(m_maxLine);
    }
    m_pending.append(bytes);
    return true;
}

void SseLineSplitter::release()
{
    if (m_pending.capacity() > usualLine)
        m_pending = QByteArray();
    else
        m_pending.resize(0);
}

QList<QByteArray> SseLineSplitter::feed(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    feed(bytes, [&lines](QByteArrayView line, qsizetype) {
        lines.append(line.toByteArray());
        return true;
    });
    return lines;
}

QList<QByteArray> SseLineSplitter::finish()
{
    m_afterCR = false;
    m_uncounted = 0;
    if (m_tooLong)
        return {};
    if (m_pending.isEmpty())
        return {};
    return {std::exchange(m_pending, {})};
}
