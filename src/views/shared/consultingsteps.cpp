/*
 * Turns elapsed monotonic time into a step index that only grows and stops at the last step.
 */
#include "views/shared/consultingsteps.h"

#include <algorithm>

void ConsultingSteps::start(qint64 nowMs)
{
    m_running = true;
    m_step = 0;
    m_startMs = nowMs;
}

bool ConsultingSteps::advance(qint64 nowMs)
{
    if (!m_running || m_count < 2)
        return false;
    const qint64 elapsed = std::max<qint64>(nowMs - m_startMs, 0);
    // The due step is the number of whole intervals since start, capped at the last step: with
    // three steps, 3000 ms gives 2, and 5000 ms also gives 2.
    const int due = static_cast<int>(std::min<qint64>(elapsed / intervalMs, m_count - 1));
    if (due <= m_step)
        return false;
    m_step = due;
    return true;
}

std::optional<qint64> ConsultingSteps::nextChangeMs() const
{
    if (!m_running || m_step >= m_count - 1)
        return std::nullopt;
    return m_startMs + (m_step + 1) * intervalMs;
}

QString consultingStepText(const QStringList &steps, int step)
{
    if (steps.isEmpty())
        return {};
    return steps.at(std::clamp<qsizetype>(step, 0, steps.size() - 1));
}
