/*
 * Tests the base layer's cancellation, sleeping, thread hopping and clock override. runToEnd wraps
 * a QCoro task in a coroutine that turns a thrown Cancelled into a flag and marks completion, then
 * spins the event loop with qWaitFor until done or timed out. A CancelSource hands its token to
 * sleepFor or awaitReply, and cancel() is fired from a timer or a signal so it lands while the
 * await is pending. With a ScopedClock over a ManualClock, Clock::current() is expected to move
 * only through advance(), not with real time.
 */
#include "base/cancel.h"
#include "base/clock.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

class TestAsync : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cancelledSleepEndsWithCancelled();
    void sleepWithoutCancelFinishes();
    void backgroundJobReturnsToGuiThread();
    void cancelAbortsReplyInFlight();
    void manualClockMovesOnlyWhenAdvanced();
};

namespace {
// Drives a task to its end on the event loop and reports how it ended.
template <typename T> bool runToEnd(QCoro::Task<T> &&task, bool *cancelled, int timeoutMs = 5000)
{
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const Cancelled &) {
            *cancelled = true;
        }
        done = true;
    };
    // The wrapper's task is held in t until qWaitFor returns.
    auto t = wrapper();
    // False on timeout, so a hung task fails the QVERIFY instead of blocking the run.
    return QTest::qWaitFor([&] { return done; }, timeoutMs);
}
} // namespace

void TestAsync::cancelledSleepEndsWithCancelled()
{
    CancelSource source;
    // At the loop's first turn, while the sleep has begun.
    QTimer::singleShot(0, [&] { source.cancel(); });
    bool cancelled = false;
    QElapsedTimer t;
    t.start();
    QVERIFY(runToEnd(sleepFor(10'000, source.token()), &cancelled));
    QVERIFY(cancelled);
    QVERIFY(t.elapsed() < 5000);

    // An already-cancelled token stops before waiting at all.
    cancelled = false;
    // The source stays cancelled, so a 100 ms limit is enough only if the sleep ends without
    // waiting.
    QVERIFY(runToEnd(sleepFor(10'000, source.token()), &cancelled, 100));
    QVERIFY(cancelled);
}

void TestAsync::sleepWithoutCancelFinishes()
{
    bool cancelled = false;
    QVERIFY(runToEnd(sleepFor(10), &cancelled));
    QVERIFY(!cancelled);
}

void TestAsync::backgroundJobReturnsToGuiThread()
{
    QThread *gui = QThread::currentThread();
    QThread *worker = nullptr;
    QThread *after = nullptr;
    int value = 0;
    bool done = false;
    // The lambda must outlive its coroutine: its captures live in the closure.
    auto body = [&]() -> QCoro::Task<void> {
        // QtConcurrent::run puts the lambda on a pool thread; after the co_await the body is
        // expected back on the GUI thread.
        const int v = co_await QtConcurrent::run([&] {
            worker = QThread::currentThread();
            return 42;
        });
        after = QThread::currentThread();
        value = v;
        done = true;
    };
    auto task = body();
    QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
    QVERIFY(worker != gui);
    QCOMPARE(after, gui);
    QCOMPARE(value, 42);
}

void TestAsync::cancelAbortsReplyInFlight()
{
    // A server that accepts and never answers: only the cancel can end the wait.
    QTcpServer silent;
    // Port 0 is implied, so the system picks a free port; serverPort() puts it in the URL.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QNetworkAccessManager nam;
    QNetworkReply *reply =
        nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()))));
    CancelSource source;
    // Cancelling on accept guarantees the request is in flight when the token fires.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { source.cancel(); });
    bool cancelled = false;
    QVERIFY(runToEnd(awaitReply(reply, source.token()), &cancelled));
    QVERIFY(cancelled);
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    delete reply;
}

void TestAsync::manualClockMovesOnlyWhenAdvanced()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    const qint64 start = Clock::current().monotonicMs();
    // Twenty real milliseconds pass, yet the reading must not change.
    QTest::qWait(20);
    QCOMPARE(Clock::current().monotonicMs(), start);
    clock.advance(160);
    QCOMPARE(Clock::current().monotonicMs(), start + 160);
}

QTEST_GUILESS_MAIN(TestAsync)
#include "tst_async.moc"
