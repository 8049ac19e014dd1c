#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The waiting panel's step texts: the first shows at once, each next one
// 1.4 s after the previous, and the last stays; they never cycle. The owner
// calls advance() with the monotonic time (its timer, or a test moving a
// ManualClock).
class ConsultingSteps
{
public:
    static constexpr qint64 intervalMs = 1400;

    explicit ConsultingSteps(int stepCount = 0) : m_count(stepCount) {}

    // The panel came on screen: back to the first step.
    void start(qint64 nowMs);
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }

    // Moves to the step due at `nowMs`; true when the step changed.
    bool advance(qint64 nowMs);
    // When the next step is due; none once the last one is reached.
    std::optional<qint64> nextChangeMs() const;

    int step() const { return m_step; }

private:
    int m_count;
    int m_step = 0;
    bool m_running = false;
    qint64 m_startMs = 0;
};

// The step text shown at `step`: a step beyond the list shows the last text,
// an empty list shows none.
QString consultingStepText(const QStringList &steps, int step);
