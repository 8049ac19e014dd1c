// The wizard's analysis: who reads the description, and how long the
// waiting panel stays.
#include "awaittask.h"
#include "base/clock.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "ssescript.h"
#include "stylist/stylistservice.h"
#include "views/lens/lensanalysisjob.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::awaitTask;

namespace {
// A stylist on the scripted local server with model "qwen".
struct Rig
{
    // The settings file lives in this temporary directory, so each Rig starts with empty settings
    // and leaves nothing behind once it is destroyed.
    QTemporaryDir dir;
    ScriptedModelServer server;
    // The engine is shared with the stylist, so a test can change its availability or make it fail
    // after the Rig is built, and the stylist sees the change.
    std::shared_ptr<ScriptedOnDeviceEngine> engine = std::make_shared<ScriptedOnDeviceEngine>();
    std::unique_ptr<ModelSettings> settings;
    std::unique_ptr<StylistService> stylist;

    // The server lists "qwen" before any check runs. The settings then point the stylist at the
    // local backend, at the server's URL, with that model. The stylist is built last because it
    // takes the finished settings and the shared engine.
    Rig()
    {
        server.setModels({QStringLiteral("qwen")});
        settings = std::make_unique<ModelSettings>(
            std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
            std::make_shared<MemorySecretStore>());
        settings->setBackend(StylistBackend::Local);
        settings->setBaseURL(server.baseURL());
        settings->setModel(QStringLiteral("qwen"));
        stylist = std::make_unique<StylistService>(*settings, engine);
    }
    // Blocks until the stylist's local server check settles and reports whether the resulting
    // state is ready. Tests that expect the job to ask the model call this before starting it.
    bool ready() { return awaitTask(stylist->checkLocalServer()).isReady(); }
    // Counts the requests that reached the chat completions path; a count of zero shows the model
    // was never asked.
    int chatRequests() const { return int(server.requestsTo(QStringLiteral("/chat/completions")).size()); }
};

// Builds a fixed model answer. Tests compare the job's result with lensanalysis::fromModel of this
// same value, so a change here moves both sides together.
GenLensAnalysis modelAnswer()
{
    GenLensAnalysis a;
    a.criteria = {QStringLiteral("Keep to one colour family")};
    a.blocked = {
        {QStringLiteral("Count wears"), QStringLiteral("No wear log."), QStringLiteral("Use tags.")}};
    a.kind = QStringLiteral("capsule");
    a.suggestedName = QStringLiteral("Tonal week");
    a.tagline = QStringLiteral("One colour, many ways");
    return a;
}

// Turns an analysis into a streamed reply: the server waits delayMs of real time, sends the
// analysis's generated content as JSON text in a single content chunk, then ends the stream.
SseScript answering(const GenLensAnalysis &a, int delayMs)
{
    return SseScript()
        .pause(delayMs)
        .content(QString::fromUtf8(QJsonDocument(a.generatedContent()).toJson()))
        .done();
}

// Waits (in real time) until the job has read, and says whether it did.
bool waitUntilRead(const QPointer<LensAnalysisJob> &job)
{
    QElapsedTimer waited;
    waited.start();
    // The elapsed timer measures real time, unlike the manual clock the tests install. Events are
    // processed in 20 ms slices until the job leaves Reading, is destroyed, or ten seconds pass.
    while (job && job->phase() == LensAnalysisJob::Phase::Reading && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A destroyed job counts as having read, because the job goes away on its own once it has
    // reported.
    return !job || job->phase() != LensAnalysisJob::Phase::Reading;
}
} // namespace

// Each slot builds its own Rig, and most also install a manual clock, so no state is shared
// between slots.
class TestLensAnalysisJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void heldToTheMinimumShowingTime_data();
    void heldToTheMinimumShowingTime();
    void modelNotReadyIsNeverAsked_data();
    void modelNotReadyIsNeverAsked();
    void checkingModelIsNeverAsked();
    void failingModelFallsBackToKeywords_data();
    void failingModelFallsBackToKeywords();
    void descriptionGoesToTheModelAsTyped();
    void outlivesWhoeverStartedIt();
};

// Each row chooses keyword rules (no stylist) or the model, and the clock reading at which reading
// ends. Whether a row takes the held branch or the immediate branch below depends on
// LensAnalysisJob::minimumShowingMs.
void TestLensAnalysisJob::heldToTheMinimumShowingTime_data()
{
    QTest::addColumn<bool>("model");
    QTest::addColumn<int>("readingMs");
    QTest::newRow("keyword rules, at once") << false << 0;
    QTest::newRow("model in 0.2 s") << true << 200;
    QTest::newRow("model in 1.19 s") << true << 1190;
    QTest::newRow("model in 3 s") << true << 3000;
}

void TestLensAnalysisJob::heldToTheMinimumShowingTime()
{
    QFETCH(bool, model);
    QFETCH(int, readingMs);
    // While the ScopedClock lives, the job's sense of elapsed time moves only through
    // clock.advance. Real time spent waiting for the server does not count.
    ManualClock clock;
    ScopedClock scoped(&clock);
    Rig rig;
    if (model) {
        QVERIFY(rig.ready());
        // The answer comes later in real time; by then the clock says readingMs.
        rig.server.queueStream(answering(modelAnswer(), 150));
    }
    const QString description = QStringLiteral("Monochrome office fits");
    // A null stylist makes the job read with the keyword rules, as the expected value below shows.
    QPointer<LensAnalysisJob> job = LensAnalysisJob::start(model ? rig.stylist.get() : nullptr, description);
    QSignalSpy finished(job.data(), &LensAnalysisJob::finished);
    // The clock is advanced before the real-time answer arrives, so the job finishes reading when
    // the clock already shows readingMs of showing time.
    clock.advance(readingMs);
    QVERIFY(waitUntilRead(job));

    const LensAnalysis expected =
        model ? lensanalysis::fromModel(modelAnswer()) : lensanalysis::localAnalysis(description);
    // For example, with readingMs 3000 the job reports as soon as it reads. With 200 it stays in
    // Holding until the clock reaches the minimum.
    if (readingMs >= LensAnalysisJob::minimumShowingMs) {
        // Not delayed: reported the moment the model answered.
        QCOMPARE(finished.size(), 1);
    } else {
        QCOMPARE(job->phase(), LensAnalysisJob::Phase::Holding);
        QCOMPARE(finished.size(), 0);
        // The clock is moved to one millisecond short of the minimum and then to exactly the
        // minimum. tick is called by hand each time, so the report depends only on the clock: none
        // at minimum − 1, one at the minimum.
        clock.advance(LensAnalysisJob::minimumShowingMs - readingMs - 1);
        job->tick();
        QCOMPARE(finished.size(), 0);
        clock.advance(1);
        job->tick();
        QCOMPARE(finished.size(), 1);
    }
    // The analysis is the first argument of the first, and only, finished emission.
    QCOMPARE(finished.first().first().value<LensAnalysis>(), expected);
    QCOMPARE(rig.chatRequests(), model ? 1 : 0);
    // The job goes once it has reported.
    QTRY_VERIFY(job.isNull());
}

// Three ways the stylist can be not ready: the server is unreachable, no model is set, or the
// on-device backend is not eligible.
void TestLensAnalysisJob::modelNotReadyIsNeverAsked_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("offline") << QStringLiteral("offline");
    QTest::newRow("not set up") << QStringLiteral("unconfigured");
    QTest::newRow("on-device, not eligible") << QStringLiteral("ondevice");
}

void TestLensAnalysisJob::modelNotReadyIsNeverAsked()
{
    QFETCH(QString, how);
    ManualClock clock;
    ScopedClock scoped(&clock);
    Rig rig;
    // The model list fails with a 500 reply, so the check ends at LocalOffline. The list is then
    // restored so a chat would succeed, which shows the job goes by the stylist's state and not by
    // what the server could do.
    if (how == u"offline") {
        rig.server.setModelsReply(ScriptedModelServer::errorReply(500, QStringLiteral("down")));
        QCOMPARE(awaitTask(rig.stylist->checkLocalServer()).kind(), ModelState::Kind::LocalOffline);
        // The server would answer a chat now; it must not be asked.
        rig.server.setModels({QStringLiteral("qwen")});
    } else if (how == u"unconfigured") {
        // An empty model name followed by refreshState gives LocalUnconfigured without any network
        // check.
        rig.settings->setModel(QString());
        rig.stylist->refreshState();
        QCOMPARE(rig.stylist->state().kind(), ModelState::Kind::LocalUnconfigured);
    } else {
        // The engine is marked not eligible before switching to the Apple backend, so refreshState
        // settles on NotEligible.
        rig.engine->setAvailability(OnDeviceAvailability::DeviceNotEligible);
        rig.settings->setBackend(StylistBackend::Apple);
        rig.stylist->refreshState();
        QCOMPARE(rig.stylist->state().kind(), ModelState::Kind::NotEligible);
    }
    // A reply is queued anyway, so a chat request sent by mistake would be answered and counted
    // rather than fail unnoticed.
    rig.server.queueStream(answering(modelAnswer(), 0));
    const QString description = QStringLiteral("A lean summer capsule");
    QPointer<LensAnalysisJob> job = LensAnalysisJob::start(rig.stylist.get(), description);
    QSignalSpy finished(job.data(), &LensAnalysisJob::finished);
    // askedModel is already false straight after start: the choice between the model and the
    // keyword rules is made when the job starts.
    QVERIFY(!job->askedModel());
    // Without the model the analysis is ready at once, so only the minimum showing time holds the
    // report back.
    clock.advance(LensAnalysisJob::minimumShowingMs);
    job->tick();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<LensAnalysis>(), lensanalysis::localAnalysis(description));
    QCOMPARE(rig.chatRequests(), 0);
    // Neither the server nor the on-device engine received any request.
    QCOMPARE(rig.engine->requests().size(), 0);
}

void TestLensAnalysisJob::checkingModelIsNeverAsked()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    Rig rig;
    // The model list comes slowly, so the check stands at "checking" a while.
    ScriptedModelServer::Response models = ScriptedModelServer::jsonReply(QJsonObject{
        {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("qwen")}}}}});
    // Delaying the first byte by 500 ms keeps the check in LocalChecking long enough to start a
    // job while it is in that state.
    models.firstByteDelayMs = 500;
    rig.server.setModelsReply(models);
    auto check = rig.stylist->checkLocalServer();
    QTRY_COMPARE(rig.stylist->state().kind(), ModelState::Kind::LocalChecking);
    rig.server.queueStream(answering(modelAnswer(), 0));
    QPointer<LensAnalysisJob> job = LensAnalysisJob::start(rig.stylist.get(), QStringLiteral("knits"));
    QSignalSpy finished(job.data(), &LensAnalysisJob::finished);
    // The check settles on ready meanwhile; the job read without the model all the same.
    QVERIFY(awaitTask(std::move(check)).isReady());
    // The state is ready by now, yet askedModel stays false: the job does not go back on the
    // choice it made at start.
    QVERIFY(!job->askedModel());
    clock.advance(LensAnalysisJob::minimumShowingMs);
    job->tick();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(rig.chatRequests(), 0);
}

// Failure codes: 0 is an HTTP 500 chat reply, 1 is prose instead of JSON, 2 is JSON without the
// required keys, and 3 is an on-device guardrail refusal.
void TestLensAnalysisJob::failingModelFallsBackToKeywords_data()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("server error") << 0;
    QTest::newRow("not JSON") << 1;
    QTest::newRow("missing keys") << 2;
    QTest::newRow("on-device refusal") << 3;
}

void TestLensAnalysisJob::failingModelFallsBackToKeywords()
{
    QFETCH(int, failure);
    ManualClock clock;
    ScopedClock scoped(&clock);
    Rig rig;
    // Failure 3 uses the Apple backend with an available engine that is set to fail with a
    // guardrail violation. refreshState makes the state ready without any network check.
    if (failure == 3) {
        rig.engine->setAvailability(OnDeviceAvailability::Available);
        rig.settings->setBackend(StylistBackend::Apple);
        rig.stylist->refreshState();
        rig.engine->fail(OnDeviceGenerationError::Kind::GuardrailViolation);
    } else {
        QVERIFY(rig.ready());
        if (failure == 0)
            rig.server.queueChat(ScriptedModelServer::errorReply(500, QStringLiteral("model crashed")));
        else if (failure == 1)
            rig.server.queueStream(SseScript().content(QStringLiteral("I'd call it Office lines.")).done());
        else
            rig.server.queueStream(SseScript().content(QStringLiteral("{\"criteria\": []}")).done());
    }
    // Every row starts from a ready stylist, so the job must ask the model, and any fallback comes
    // from the failure itself.
    QVERIFY(rig.stylist->state().isReady());
    const QString description = QStringLiteral("Pull my most-worn pieces into one go-to look");
    QPointer<LensAnalysisJob> job = LensAnalysisJob::start(rig.stylist.get(), description);
    QSignalSpy finished(job.data(), &LensAnalysisJob::finished);
    QVERIFY(job->askedModel());
    QVERIFY(waitUntilRead(job));
    // The clock has not moved while the model failed, so the job still holds for the full minimum
    // before reporting.
    clock.advance(LensAnalysisJob::minimumShowingMs);
    job->tick();
    QCOMPARE(finished.size(), 1);
    // Each failure falls back to the keyword analysis of the same description.
    QCOMPARE(finished.first().first().value<LensAnalysis>(), lensanalysis::localAnalysis(description));
}

// No manual clock is installed here, so the job is held by real time and reports on its own, which
// finished.wait catches.
void TestLensAnalysisJob::descriptionGoesToTheModelAsTyped()
{
    Rig rig;
    QVERIFY(rig.ready());
    rig.server.queueStream(answering(modelAnswer(), 0));
    // A megabyte pasted in, with spaces and line breaks at both ends and quotes inside.
    QString description = QStringLiteral("  \n\"rainy\" days ");
    // The loop grows the description past 1024 × 1024 characters before the final line break is
    // added.
    while (description.size() < 1024 * 1024)
        description += QStringLiteral("linen and wool, structured; ");
    description += QStringLiteral("\n");
    QPointer<LensAnalysisJob> job = LensAnalysisJob::start(rig.stylist.get(), description);
    QSignalSpy finished(job.data(), &LensAnalysisJob::finished);
    QVERIFY(finished.wait(10'000));
    QCOMPARE(finished.first().first().value<LensAnalysis>(), lensanalysis::fromModel(modelAnswer()));
    // The second message in the last chat body must carry the description exactly as typed,
    // between the fixed lead-in and the closing instruction: the whitespace at both ends is not
    // trimmed and the quotes inside are not altered.
    const QJsonArray messages = rig.server.lastChatBody()[QStringLiteral("messages")].toArray();
    QCOMPARE(
        messages.at(1)[QStringLiteral("content")].toString(),
        QStringLiteral("The user wants a lens that does this:\n\"") + description +
            QStringLiteral("\"\n\nSplit the request into what the held fields can do and what they can't."));
}

void TestLensAnalysisJob::outlivesWhoeverStartedIt()
{
    Rig rig;
    QVERIFY(rig.ready());
    rig.server.queueStream(answering(modelAnswer(), 100));
    // A bare QObject stands for the sheet. It is the context of the connection below, so deleting
    // it drops that connection.
    auto *starter = new QObject;
    QList<LensAnalysis> heard;
    QPointer<LensAnalysisJob> job = LensAnalysisJob::start(rig.stylist.get(), QStringLiteral("knits"));
    // The lambda captures heard by reference and runs only while starter lives.
    connect(job, &LensAnalysisJob::finished, starter, [&](const LensAnalysis &a) { heard << a; });
    QSignalSpy finished(job.data(), &LensAnalysisJob::finished);
    // The sheet closes while the model reads: the job carries on and reports to no one.
    delete starter;
    QVERIFY(finished.wait(10'000));
    // heard stays empty even though finished fired, so the connection went away with its context
    // object.
    QVERIFY(heard.isEmpty());
    QCOMPARE(rig.chatRequests(), 1);
    // The job deletes itself after reporting, and the QPointer turns null.
    QTRY_VERIFY(job.isNull());
}

QTEST_MAIN(TestLensAnalysisJob)
#include "tst_lensanalysisjob.moc"
