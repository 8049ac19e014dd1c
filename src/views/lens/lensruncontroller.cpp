#include "views/lens/lensruncontroller.h"

#include "model/lenschanges.h"
#include "model/lensrun.h"
#include "model/storecontext.h"
#include "model/stylisterror.h"
#include "stylist/stylistservice.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

QString LensRunController::saveFailedText()
{
    return QStringLiteral("This run couldn't be saved, so the lens keeps its last run.");
}

LensRunController::LensRunController(PageHost &host, Lens lens)
    : QObject(&host), m_host(host), m_lens(std::move(lens))
{
    if (Navigator *nav = m_host.navigator())
        connect(nav, &Navigator::pathChanged, this, &LensRunController::pathChanged);
}

LensRunController::~LensRunController()
{
    m_cancel.cancel();
}

void LensRunController::release()
{
    m_released = true;
    m_page = nullptr;
    if (!m_inFlight)
        deleteLater();
}

void LensRunController::start(QList<GarmentPtr> pieces, std::optional<QString> occasion,
                              std::optional<QString> scope)
{
    m_error.reset();
    // A new generation and a fresh cancel source: nothing the older run
    // still finishes can reach this one.
    m_cancel.cancel();
    m_cancel = CancelSource();
    const quint64 generation = ++m_generation;
    const qsizetype startDepth = m_host.navigator() ? m_host.navigator()->path().size() : 0;
    m_resultPushedFrom.reset();
    m_inFlight = true;
    setRunning(true);
    // A palette run may end before run() returns; its finished task is kept
    // all the same until the next start.
    auto task = run(std::move(pieces), std::move(occasion), std::move(scope), generation, startDepth,
                    m_cancel.token());
    m_task.emplace(std::move(task));
}

void LensRunController::cancel()
{
    m_cancel.cancel();
    ++m_generation;
    m_inFlight = false;
    setRunning(false);
    if (m_released)
        deleteLater();
}

QCoro::Task<void> LensRunController::run(QList<GarmentPtr> pieces, std::optional<QString> occasion,
                                         std::optional<QString> scope, quint64 generation,
                                         qsizetype startDepth, CancelToken token)
{
    QPointer<LensRunController> self(this);
    StylistService *stylist = m_host.stylist();
    std::optional<LensResult> result;
    std::optional<QString> failure;
    try {
        if (!stylist)
            throw StylistError(QStringLiteral("That didn't work. Try again."));
        auto answer = stylist->runLens(m_lens, pieces, occasion, token);
        result = co_await std::move(answer);
    } catch (const Cancelled &) {
    } catch (const StylistError &e) {
        failure = e.message();
    } catch (...) {
        failure = StylistService::friendlyMessage(std::current_exception());
    }
    // A controller that is gone, or a run that a newer one or Cancel
    // overtook, leaves everything alone.
    if (!self || generation != m_generation || token.isCancelled())
        co_return;

    if (!result) {
        m_error = failure;
        finish(generation);
        co_return;
    }
    result->scope = scope;
    // A lens deleted while it ran keeps no run, and no page of it is left to
    // show one.
    if (StoreContext *context = m_host.store(); context && !lenschanges::lensExists(*context, m_lens)) {
        finish(generation);
        co_return;
    }
    if (!store(*result)) {
        m_error = saveFailedText();
        finish(generation);
        co_return;
    }
    Navigator *nav = m_host.navigator();
    // The result opens only over its own page; a page that is gone or lies
    // under something else has its run stored and nothing more.
    if (m_page && nav && nav->path().size() == startDepth) {
        m_resultPushedFrom = startDepth;
        m_inFlight = false;
        Q_EMIT stateChanged();
        nav->push(Route::result(m_lens, *result));
        co_return;
    }
    finish(generation);
}

bool LensRunController::store(const LensResult &result)
{
    StoreContext *store = m_host.store();
    return store && lenschanges::storeLensRun(*store, m_lens, result);
}

void LensRunController::finish(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_inFlight = false;
    setRunning(false);
    Q_EMIT stateChanged();
    if (m_released)
        deleteLater();
}

void LensRunController::pathChanged()
{
    Navigator *nav = m_host.navigator();
    if (!m_resultPushedFrom || !nav || *m_resultPushedFrom < nav->path().size())
        return;
    m_resultPushedFrom.reset();
    setRunning(false);
    if (m_released)
        deleteLater();
}

void LensRunController::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT stateChanged();
}
