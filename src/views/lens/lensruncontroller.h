#pragma once

#include "base/cancel.h"
#include "model/garment.h"
#include "model/lens.h"
#include "model/lensresult.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class PageHost;

// The runs of one lens page. It lives on the window's page host rather than
// on the page, so a run keeps going when the user leaves: when it ends well
// it replaces the lens's stored run and, only while its page is still the
// page shown, opens the result; a page that is gone only gets its run stored.
//
// Every run carries a generation: starting or cancelling one makes the older
// runs stale, and a stale run that ends late touches nothing (running flag,
// error, stored run, pushed result). A cancelled run shows no text.
class LensRunController : public QObject
{
    Q_OBJECT
public:
    // "This run couldn't be saved, so the lens keeps its last run."
    static QString saveFailedText();

    LensRunController(PageHost &host, Lens lens);
    ~LensRunController() override;

    const Lens &lens() const { return m_lens; }
    // From start() until the run fails or is cancelled; after a success
    // until the user comes back from the result to the page (or further).
    bool isRunning() const { return m_running; }
    // The last run's failure; cleared by the next start().
    const std::optional<QString> &error() const { return m_error; }

    // The page the runs belong to; the result is pushed only while it lives.
    void setPage(QObject *page) { m_page = page; }
    // The page is going: a run in flight still ends (and is stored); the
    // controller deletes itself once nothing runs.
    void release();

    // Runs the lens over the pieces; the scope line goes into the result.
    void start(QList<GarmentPtr> pieces, std::optional<QString> occasion, std::optional<QString> scope);
    // Ends the run under way; the error stays as it was.
    void cancel();

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> run(QList<GarmentPtr> pieces, std::optional<QString> occasion,
                          std::optional<QString> scope, quint64 generation, qsizetype startDepth,
                          CancelToken token);
    // Replaces the lens's stored runs with this result; false (and nothing
    // changed) when the store refuses the save or the lens is gone.
    bool store(const LensResult &result);
    void finish(quint64 generation);
    void pathChanged();
    void setRunning(bool running);

    PageHost &m_host;
    Lens m_lens;
    QPointer<QObject> m_page;
    bool m_released = false;

    bool m_running = false;
    std::optional<QString> m_error;
    std::optional<qsizetype> m_resultPushedFrom;

    quint64 m_generation = 0;
    // A run is under way (its answer has not come yet).
    bool m_inFlight = false;
    CancelSource m_cancel;
    std::optional<QCoro::Task<void>> m_task;
};
