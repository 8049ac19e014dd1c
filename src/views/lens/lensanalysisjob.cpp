/*
 * Runs one reading of a lens description. The stylist model is asked when it is ready, and the
 * keyword rules answer otherwise. The answer is then held until minimumShowingMs have passed since
 * construction, and only after that is `finished` emitted and the job deleted. Control runs start
 * → read → hold, either directly or through the readWithModel coroutine, and then tick; the
 * single-shot timer calls tick again until the time is up.
 */
#include "views/lens/lensanalysisjob.h"

#include "base/clock.h"
#include "stylist/stylistservice.h"

#include <QCoro/QCoroTask>

namespace {
// The model's reading, or none when it failed in any way (a cancellation
// included: the keyword rules stand in for every failure).
QCoro::Task<std::optional<LensAnalysis>> askModel(QPointer<StylistService> stylist, QString description)
{
    try {
        auto task = stylist->analyseLens(description);
        // Any exception from the call or from the await lands in the catch below and gives
        // nullopt.
        const GenLensAnalysis generated = co_await std::move(task);
        co_return lensanalysis::fromModel(generated);
    } catch (...) {
        co_return std::nullopt;
    }
}
} // namespace

LensAnalysisJob *LensAnalysisJob::start(StylistService *stylist, const QString &description)
{
    auto *job = new LensAnalysisJob(stylist, description);
    job->read();
    return job;
}

LensAnalysisJob::LensAnalysisJob(StylistService *stylist, QString description)
    : QObject(stylist), m_stylist(stylist), m_description(std::move(description)),
      m_startMs(Clock::current().monotonicMs())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LensAnalysisJob::tick);
}

void LensAnalysisJob::read()
{
    if (!m_stylist || !m_stylist->state().isReady()) {
        hold(lensanalysis::localAnalysis(m_description));
        return;
    }
    m_askedModel = true;
    // Only QPointers and copies cross the suspension, so a job or stylist deleted meanwhile is
    // seen as null, not dangling.
    readWithModel(QPointer<LensAnalysisJob>(this), m_stylist, m_description);
}

QCoro::Task<> LensAnalysisJob::readWithModel(QPointer<LensAnalysisJob> self, QPointer<StylistService> stylist,
                                             QString description)
{
    auto task = askModel(stylist, description);
    const std::optional<LensAnalysis> answer = co_await std::move(task);
    // The job goes with the stylist service; nothing is left to tell then.
    if (!self)
        co_return;
    self->hold(answer ? *answer : lensanalysis::localAnalysis(description));
}

void LensAnalysisJob::hold(const LensAnalysis &reading)
{
    m_reading = reading;
    m_phase = Phase::Holding;
    tick();
}

void LensAnalysisJob::tick()
{
    // A tick before the reading is held, or after it is reported, does nothing, so `finished` is
    // emitted at most once.
    if (m_phase != Phase::Holding)
        return;
    // Example: started at 1000 ms and held at 1500 ms, rest is 700, so the timer is armed for 700
    // ms; the tick at 2200 ms reports.
    const qint64 rest = m_startMs + minimumShowingMs - Clock::current().monotonicMs();
    if (rest > 0) {
        m_timer.start(int(rest));
        return;
    }
    m_phase = Phase::Done;
    Q_EMIT finished(m_reading);
    // Deleted later, not at once, so slots connected to `finished` can still use the job.
    deleteLater();
}
