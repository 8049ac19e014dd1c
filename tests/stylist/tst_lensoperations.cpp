// Lens runs and the lens analysis through the stylist service, on both
// backends: the scripted model server on 127.0.0.1 and the scripted
// on-device engine.
#include "awaittask.h"
#include "base/cancel.h"
#include "base/clock.h"
#include "logcapture.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/stylisterror.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "ssescript.h"
#include "stylist/gencapsule.h"
#include "stylist/genedit.h"
#include "stylist/genlensanalysis.h"
#include "stylist/genoutfit.h"
#include "stylist/lensanalysisprompt.h"
#include "stylist/lensbrief.h"
#include "stylist/stylistservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::awaitTask;

namespace {

// Chooses which scripted backend a Rig drives; each data-driven test runs once for every value.
enum class Backend { Local, OnDevice };

// The lens failure lines the model logger wrote, all at the warning level, like every error line of the model
// logger.
QStringList lensLines(const LogCapture &log)
{
    QStringList out;
    for (const LogCapture::Line &line : log.linesStartingWith(QStringLiteral("lens "))) {
        // A line at any other level is kept but marked, so a comparison with the expected text
        // fails and shows the wrong level.
        if (line.type != QtWarningMsg)
            out << QStringLiteral("(wrong level) ") + line.message;
        else
            out << line.message;
    }
    return out;
}

// A service on one backend with everything scripted.
struct Rig
{
    Backend backend;
    // Holds settings.ini, so the settings live in a temporary directory that is removed with the
    // rig.
    QTemporaryDir dir;
    ScriptedModelServer server;
    // Built for both backends because the service always takes an engine; only OnDevice rigs
    // script it.
    std::shared_ptr<ScriptedOnDeviceEngine> engine = std::make_shared<ScriptedOnDeviceEngine>();
    std::unique_ptr<ModelSettings> settings;
    std::unique_ptr<StylistService> service;

    // When ready is false, the Local rig selects no model and the OnDevice engine reports
    // ModelNotReady, so the service is not ready to run.
    explicit Rig(Backend b, bool ready = true) : backend(b)
    {
        settings = std::make_unique<ModelSettings>(
            std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
            std::make_shared<MemorySecretStore>());
        if (backend == Backend::Local) {
            // The server lists a single model, and settings select it only when the rig is ready.
            server.setModels({QStringLiteral("qwen")});
            settings->setBackend(StylistBackend::Local);
            settings->setBaseURL(server.baseURL());
            settings->setModel(ready ? QStringLiteral("qwen") : QString());
        } else {
            settings->setBackend(StylistBackend::Apple);
            engine->setAvailability(ready ? OnDeviceAvailability::Available
                                          : OnDeviceAvailability::ModelNotReady);
        }
        // Created last, once backend, address, model and availability are set.
        service = std::make_unique<StylistService>(*settings, engine);
    }

    // Queues one reply: on Local, an SSE stream whose content is the object as JSON text, followed
    // by done; on OnDevice, the engine's scripted content. Each run uses up one queued reply.
    void answer(const QJsonObject &content)
    {
        if (backend == Backend::Local)
            server.queueStream(
                SseScript().content(QString::fromUtf8(QJsonDocument(content).toJson())).done());
        else
            engine->answerContent(content);
    }

    // What the model was asked, whichever backend asked it.
    int asked() const
    {
        // Counts chat completion requests on Local and engine requests on OnDevice.
        return backend == Backend::Local ? int(server.requestsTo(QStringLiteral("/chat/completions")).size())
                                         : int(engine->requests().size());
    }
    QString instructions() const
    {
        if (backend == Backend::OnDevice)
            return engine->requests().last().instructions.value_or(QString());
        // On Local the system message is the first chat message.
        const QString system = server.lastChatBody()[QStringLiteral("messages")]
                                   .toArray()
                                   .at(0)[QStringLiteral("content")]
                                   .toString();
        // The local path appends its answer rule and the schema.
        return system.left(system.indexOf(QStringLiteral("\n\nAnswer with a single JSON object")));
    }
    QString prompt() const
    {
        // The prompt is the last transcript entry on device and the second chat message on Local.
        if (backend == Backend::OnDevice)
            return engine->requests().last().transcript.last().text;
        return server.lastChatBody()[QStringLiteral("messages")]
            .toArray()
            .at(1)[QStringLiteral("content")]
            .toString();
    }
    double temperature() const
    {
        // Gives -1 when the request set no temperature, so a missing option fails the comparison
        // against a real value.
        if (backend == Backend::OnDevice)
            return engine->requests().last().options.temperature.value_or(-1);
        return server.lastChatBody()[QStringLiteral("temperature")].toDouble();
    }
};

// Builds count cotton tops numbered from 1, each with the same single colour and timestamp, so the
// prompt listing reads "#1 Piece 1" onwards.
QList<GarmentPtr> closet(int count)
{
    QList<GarmentPtr> pieces;
    for (int i = 1; i <= count; ++i)
        pieces << std::make_shared<Garment>(
            QStringLiteral("Piece %1").arg(i), QStringLiteral("Cotton"), QString(), GarmentCategory::Tops,
            QStringList{QStringLiteral("#6f8a4e")}, QStringList(), QStringList(), std::nullopt,
            QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC), QStringLiteral("ready"), QString());
    return pieces;
}

Lens builtIn(const QString &id)
{
    for (const Lens &lens : Lens::builtIns())
        if (lens.id == id)
            return lens;
    qFatal("no built-in lens %s", qPrintable(id));
}

GenLook look(QString title, QList<qint64> pieces)
{
    // A look with a fixed note, so tests only choose its title and piece numbers.
    GenLook l;
    l.title = std::move(title);
    l.note = QStringLiteral("Why it works.");
    l.pieces = std::move(pieces);
    return l;
}

// Returns the StylistError that fn throws, or nullopt if it returns normally; any other exception
// passes through to the test.
template <typename Fn> std::optional<StylistError> stylistError(Fn fn)
{
    try {
        fn();
    } catch (const StylistError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

Q_DECLARE_METATYPE(Backend)

class TestLensOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void backends_data();
    // Each _data slot reuses backends_data, so each of these tests runs on the local server and on
    // the on-device engine.
    void paletteNeedsNoModel_data() { backends_data(); }
    void paletteNeedsNoModel();
    void outfitRun_data() { backends_data(); }
    void outfitRun();
    void editAndCapsuleRuns_data() { backends_data(); }
    void editAndCapsuleRuns();
    void thinAnswerFailsAndIsLogged_data() { backends_data(); }
    void thinAnswerFailsAndIsLogged();
    void failuresBeforeTheModelAreNotLogged_data() { backends_data(); }
    void failuresBeforeTheModelAreNotLogged();
    void cancelledRunIsNotLogged_data() { backends_data(); }
    void cancelledRunIsNotLogged();
    void onDeviceErrorGetsFriendlyText();
    void localServerFailurePassesThrough();
    void analysis_data() { backends_data(); }
    void analysis();
    void analysisFailures();
};

void TestLensOperations::backends_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::newRow("local server") << Backend::Local;
    QTest::newRow("on-device") << Backend::OnDevice;
}

void TestLensOperations::paletteNeedsNoModel()
{
    QFETCH(Backend, backend);
    // The service is not ready, yet the palette lens still works, because it never asks a model.
    Rig rig(backend, /*ready=*/false);
    LogCapture log;
    // An empty closet gives the fixed "No pieces yet" result.
    const LensResult empty =
        awaitTask(rig.service->runLens(builtIn(QStringLiteral("palette")), {}, std::nullopt));
    QCOMPARE(empty.title, QStringLiteral("No pieces yet"));
    const LensResult r =
        awaitTask(rig.service->runLens(builtIn(QStringLiteral("palette")), closet(1), std::nullopt));
    // The note is built from the closet's colours, here one olive piece.
    QCOMPARE(r.note, QStringLiteral("Sage & olive is the largest colour family across your 1 pieces."));
    // No model request, no HTTP request of any kind, and no lens log line.
    QCOMPARE(rig.asked(), 0);
    QVERIFY(rig.server.requests().isEmpty());
    QVERIFY(lensLines(log).isEmpty());
}

void TestLensOperations::outfitRun()
{
    QFETCH(Backend, backend);
    // A clock set in April makes the season line read spring.
    ManualClock clock(QDateTime(QDate(2026, 4, 10), QTime(12, 0), Qt::UTC));
    ScopedClock scoped(&clock);
    Rig rig(backend);
    // The closet has 95 pieces, but the prompt lists only 90 ("Closet (90 pieces)" through "#90"),
    // so pieces 91 to 95 cannot be named.
    const QList<GarmentPtr> pieces = closet(95);
    GenOutfit answer;
    answer.title = QStringLiteral("Soft spring layers");
    answer.note = QStringLiteral("Greens that rhyme.");
    // The numbers are 1-based listing numbers. The repeated 4 counts once, and 91 is past the
    // listing, so only 4 and 9 survive, mapped to pieces.at(3) and pieces.at(8).
    answer.pieces = {4, 4, 9, 91};
    // The alternate naming 99, beyond the listed 90, does not survive, while "Kept" does.
    answer.alternates = {look(QStringLiteral("Dropped"), {2, 99}), look(QStringLiteral("Kept"), {1, 4})};
    rig.answer(answer.generatedContent());

    const Lens planner = builtIn(QStringLiteral("planner"));
    // The occasion keeps its spaces: it is stored untrimmed, and the prompt shows three spaces
    // after the colon.
    const LensResult r = awaitTask(rig.service->runLens(planner, pieces, QStringLiteral("  Picnic ")));

    QCOMPARE(r.kind, ResultKind::Outfit);
    QCOMPARE(r.title, answer.title);
    QCOMPARE(r.note, answer.note);
    QCOMPARE(r.occasion, std::optional<QString>(QStringLiteral("  Picnic ")));
    QCOMPARE(r.pieces, (QList<QUuid>{pieces.at(3)->id(), pieces.at(8)->id()})); // 91 was never listed
    QCOMPARE(r.alternates.size(), 1);
    QCOMPARE(r.alternates.first().title, QStringLiteral("Kept"));
    QVERIFY(!r.scope);

    QCOMPARE(rig.asked(), 1);
    // Lens instructions are the persona, a blank line, "Your brief: " and the lens's own prompt.
    QCOMPARE(rig.instructions(),
             StylistService::persona() + QStringLiteral("\n\nYour brief: ") + planner.prompt);
    const QString prompt = rig.prompt();
    QVERIFY2(prompt.startsWith(
                 QStringLiteral("Today is in spring. The occasion:   Picnic .\n\nCloset (90 pieces):\n"
                                "#1 Piece 1 \u00b7 tops \u00b7 cotton \u00b7 colour: olive (sage family)\n")),
             qPrintable(prompt));
    QVERIFY(prompt.endsWith(
        QStringLiteral("\n#90 Piece 90 \u00b7 tops \u00b7 cotton \u00b7 colour: olive (sage family)"
                       "\n\nRead the closet through your brief and answer in the structured form.")));
    // Lens runs ask at 0.8; the analysis asks at 0.4.
    QCOMPARE(rig.temperature(), 0.8);
}

void TestLensOperations::editAndCapsuleRuns()
{
    QFETCH(Backend, backend);
    // A clock set in December makes the season line read winter.
    ManualClock clock(QDateTime(QDate(2026, 12, 10), QTime(12, 0), Qt::UTC));
    ScopedClock scoped(&clock);
    Rig rig(backend);
    const QList<GarmentPtr> pieces = closet(12);

    GenEdit edit;
    edit.title = QStringLiteral("Two pieces to reconsider");
    edit.note = QStringLiteral("Room to breathe.");
    // Piece 3 appears twice and only its first item is kept, so two items remain; "twin" reads as
    // Duplicate and "orphan" as Orphan.
    edit.items = {GenEditItem{3, QStringLiteral("Twin of 4."), QStringLiteral("twin")},
                  GenEditItem{3, QStringLiteral("Again."), QStringLiteral("orphan")},
                  GenEditItem{7, QStringLiteral("Rarely pairs."), QStringLiteral("orphan")}};
    rig.answer(edit.generatedContent());
    // An occasion reaches the prompt of any lens but only an outfit keeps it.
    const LensResult e = awaitTask(
        rig.service->runLens(builtIn(QStringLiteral("minimalist")), pieces, QStringLiteral("Work")));
    QVERIFY(rig.prompt().startsWith(
        QStringLiteral("Today is in winter. The occasion: Work.\n\nCloset (12 pieces):")));
    QCOMPARE(e.kind, ResultKind::Edit);
    // The occasion reached the prompt, but an edit result keeps none.
    QVERIFY(!e.occasion);
    QCOMPARE(e.items.size(), 2);
    QCOMPARE(e.items.at(0).piece, pieces.at(2)->id());
    QCOMPARE(e.items.at(0).flag, EditFlag::Duplicate);
    QCOMPARE(e.items.at(1).flag, EditFlag::Orphan);

    GenCapsule capsule;
    capsule.title = QStringLiteral("Your 3-piece core");
    capsule.note = QStringLiteral("Small but mighty.");
    capsule.pieces = {1, 2, 3};
    // "Outside" uses pieces 4 and 5, which are not among the capsule's pieces 1 to 3, and is
    // dropped; "Inside" uses only capsule pieces and is kept.
    capsule.looks = {look(QStringLiteral("Outside"), {3, 4, 5}), look(QStringLiteral("Inside"), {2, 3})};
    rig.answer(capsule.generatedContent());
    const LensResult c =
        awaitTask(rig.service->runLens(builtIn(QStringLiteral("curator")), pieces, std::nullopt));
    QCOMPARE(c.kind, ResultKind::Capsule);
    QCOMPARE(c.pieces, (QList<QUuid>{pieces.at(0)->id(), pieces.at(1)->id(), pieces.at(2)->id()}));
    QCOMPARE(c.looks.size(), 1);
    QCOMPARE(c.looks.first().title, QStringLiteral("Inside"));
    // Two runs made exactly two requests; each answer was queued just before its run.
    QCOMPARE(rig.asked(), 2);
}

void TestLensOperations::thinAnswerFailsAndIsLogged()
{
    QFETCH(Backend, backend);
    Rig rig(backend);
    LogCapture log;
    GenOutfit answer;
    answer.title = QStringLiteral("One piece");
    // Only a title and piece 4 twice, with no note, which the service rejects as an incomplete
    // outfit.
    answer.pieces = {4, 4};
    rig.answer(answer.generatedContent());
    const auto error = stylistError([&] {
        awaitTask(rig.service->runLens(builtIn(QStringLiteral("colorist")), closet(10), std::nullopt));
    });
    QVERIFY(error);
    QCOMPARE(error->message(),
             QStringLiteral("The model didn't return a complete outfit. Run the lens again."));
    QVERIFY(!error->refused());
    // Exactly one warning line: "lens ", the lens id, " failed: " and the message shown to the
    // user.
    QCOMPARE(lensLines(log),
             QStringList{QStringLiteral(
                 "lens colorist failed: The model didn't return a complete outfit. Run the lens again.")});
}

void TestLensOperations::failuresBeforeTheModelAreNotLogged()
{
    QFETCH(Backend, backend);
    LogCapture log;
    {
        Rig rig(backend);
        const auto error = stylistError([&] {
            // One piece is refused before any request, with a message asking for at least two.
            awaitTask(rig.service->runLens(builtIn(QStringLiteral("colorist")), closet(1), std::nullopt));
        });
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("Add at least two pieces before running a lens."));
        QCOMPARE(rig.asked(), 0);
    }
    {
        // With no model ready, the error is the service's own status text and nothing is sent.
        Rig rig(backend, /*ready=*/false);
        const auto error = stylistError([&] {
            awaitTask(rig.service->runLens(builtIn(QStringLiteral("colorist")), closet(5), std::nullopt));
        });
        QVERIFY(error);
        QCOMPARE(error->message(), rig.service->state().statusText());
        QVERIFY(!rig.service->state().isReady());
        QCOMPARE(rig.asked(), 0);
    }
    // The log is captured across both blocks, and neither failure writes a lens line.
    QVERIFY(lensLines(log).isEmpty());
}

void TestLensOperations::cancelledRunIsNotLogged()
{
    QFETCH(Backend, backend);
    Rig rig(backend);
    LogCapture log;
    // Cancelled while the model is on its answer.
    CancelSource source;
    // The source is copied into both lambdas, and the cancel is posted for the next event-loop
    // turn, so it fires after the request has arrived and while the answer is held back.
    const auto cancelSoon = [source] { QTimer::singleShot(0, [source]() mutable { source.cancel(); }); };
    if (backend == Backend::Local) {
        // The stream waits 5000 ms before any content, so only the cancel can end the run quickly.
        rig.server.queueStream(SseScript().pause(5000).content(QStringLiteral("{}")).done());
        QObject::connect(&rig.server.http(), &HttpTestServer::requestReceived,
                         [cancelSoon](const HttpTestServer::Request &request) {
                             if (request.path().endsWith(QLatin1String("/chat/completions")))
                                 cancelSoon();
                         });
    } else {
        // The engine is held back the same way, and the cancel is scheduled as each request
        // reaches it.
        rig.engine->setDelay(5000);
        rig.engine->setOnRequest(cancelSoon);
    }
    bool cancelled = false;
    try {
        // The token reaches runLens; a cancelled run must end by throwing Cancelled, not a
        // StylistError.
        awaitTask(rig.service->runLens(builtIn(QStringLiteral("colorist")), closet(4), std::nullopt,
                                       source.token()));
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    // Cancellation writes no lens log line.
    QVERIFY(lensLines(log).isEmpty());
}

void TestLensOperations::onDeviceErrorGetsFriendlyText()
{
    Rig rig(Backend::OnDevice);
    LogCapture log;
    // A guardrail violation becomes a friendly message with refused() false, and the failure is
    // logged once under the lens id.
    rig.engine->fail(OnDeviceGenerationError::Kind::GuardrailViolation, QStringLiteral("blocked"));
    const auto error = stylistError([&] {
        awaitTask(rig.service->runLens(builtIn(QStringLiteral("curator")), closet(8), std::nullopt));
    });
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("The model refused that request. Reword it and try again."));
    QVERIFY(!error->refused());
    QCOMPARE(lensLines(log).size(), 1);
    QVERIFY(lensLines(log).first().startsWith(QStringLiteral("lens curator failed: ")));
}

void TestLensOperations::localServerFailurePassesThrough()
{
    Rig rig(Backend::Local);
    LogCapture log;
    // An HTTP 500 from the server. The error keeps the client's own message, which contains the
    // server's text, and refused() is true; the log line repeats that message exactly.
    rig.server.queueChat(ScriptedModelServer::errorReply(500, QStringLiteral("model crashed")));
    const auto error = stylistError([&] {
        awaitTask(rig.service->runLens(builtIn(QStringLiteral("minimalist")), closet(8), std::nullopt));
    });
    QVERIFY(error);
    // The client's own text and flag, unchanged.
    QVERIFY(error->refused());
    QVERIFY(error->message().contains(QStringLiteral("model crashed")));
    QCOMPARE(lensLines(log), QStringList{QStringLiteral("lens minimalist failed: ") + error->message()});
}

void TestLensOperations::analysis()
{
    QFETCH(Backend, backend);
    Rig rig(backend);
    LogCapture log;
    GenLensAnalysis answer;
    answer.criteria = {QStringLiteral("Pair pieces by colour")};
    // The kind is not checked against the three result shapes and comes back unchanged, as does an
    // empty suggestedName, since the whole struct is compared.
    answer.kind = QStringLiteral("wardrobe"); // outside the three shapes: still handed back
    answer.suggestedName = QString();
    answer.tagline = QStringLiteral("Colour first");
    rig.answer(answer.generatedContent());

    // Leading space, quotes, an apostrophe and a trailing newline all go into the prompt verbatim,
    // between quotes.
    const QString description = QStringLiteral(" Outfits for \"rainy\" days I haven't worn\n");
    const GenLensAnalysis got = awaitTask(rig.service->analyseLens(description));
    QCOMPARE(got, answer);
    QCOMPARE(rig.instructions(), lensanalysisprompt::instructions());
    QCOMPARE(rig.prompt(),
             QStringLiteral("The user wants a lens that does this:\n\"") + description +
                 QStringLiteral("\"\n\nSplit the request into what the held fields can do and what "
                                "they can't."));
    QCOMPARE(rig.temperature(), 0.4);
    QVERIFY(lensLines(log).isEmpty());
}

void TestLensOperations::analysisFailures()
{
    {
        // An on-device model that is not ready gives the downloading message and sends nothing.
        Rig rig(Backend::OnDevice, /*ready=*/false);
        const auto error = stylistError([&] { awaitTask(rig.service->analyseLens(QStringLiteral("x"))); });
        QVERIFY(error);
        QCOMPARE(error->message(),
                 QStringLiteral("The on-device model is still downloading. Try again later."));
        QCOMPARE(rig.asked(), 0);
    }
    {
        Rig rig(Backend::OnDevice);
        // Running past the context window gives the closet-size message, even for an analysis.
        rig.engine->fail(OnDeviceGenerationError::Kind::ExceededContextWindowSize);
        const auto error = stylistError([&] { awaitTask(rig.service->analyseLens(QStringLiteral("x"))); });
        QVERIFY(error);
        QCOMPARE(
            error->message(),
            QStringLiteral(
                "Your closet is too large for the model to read at once. Limit the lens to fewer pieces."));
        QVERIFY(!error->refused());
    }
    {
        Rig rig(Backend::Local);
        // A 503 from the local server passes through with refused() true and the server's text in
        // the message.
        rig.server.queueChat(ScriptedModelServer::errorReply(503, QStringLiteral("busy")));
        const auto error = stylistError([&] { awaitTask(rig.service->analyseLens(QStringLiteral("x"))); });
        QVERIFY(error);
        QVERIFY(error->refused());
        QVERIFY(error->message().contains(QStringLiteral("busy")));
    }
}

QTEST_GUILESS_MAIN(TestLensOperations)
#include "tst_lensoperations.moc"
