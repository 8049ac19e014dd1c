/*
 * Tests StylistService::generate<T> on both backends: a local model reached over HTTP through
 * ScriptedModelServer, which streams server-sent events, and an on-device engine replaced by
 * ScriptedOnDeviceEngine. init builds a fresh temporary settings file, engine, server and service
 * for every test, and setLocal switches the settings to the scripted server. Data-driven rows
 * carry a Run closure that asks for one result type and compares it with the expected value. Other
 * tests inspect the request sent: messages, schema and temperature. They also check how failures
 * become StylistError messages and log lines, and how liveThought follows a local stream and is
 * cleared at the end, on failure and on cancel. A last table checks friendlyMessage for each kind
 * of exception.
 */
#include "awaittask.h"
#include "logcapture.h"
#include "memorysecretstore.h"
#include "model/answerlimits.h"
#include "model/stylisterror.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "stylist/gencapsule.h"
#include "stylist/genedit.h"
#include "stylist/genlensanalysis.h"
#include "stylist/genoutfit.h"
#include "stylist/genphotoread.h"
#include "stylist/localmodelerror.h"
#include "stylist/stylistservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using testsupport::awaitTask;

// Registered so that QTest data columns can carry run closures and stored exceptions.
Q_DECLARE_METATYPE(std::function<void(StylistService &)>)
Q_DECLARE_METATYPE(std::exception_ptr)

// Typed generation on both backends, the live thought of a local generation
// and the user texts of generation failures.
class TestTypedGeneration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt's test mode redirects QStandardPaths to test-only locations, away from the user's real
    // files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void localReturnsEachResultType_data();
    void localReturnsEachResultType();
    void localRequestCarriesInstructionsRuleAndSchema();
    void unwritableSchemaSendsNoSchema();
    void localFailuresBecomeStylistErrors_data();
    void localFailuresBecomeStylistErrors();
    void costlyAnswersAreRefusedAsTooLarge_data();
    void costlyAnswersAreRefusedAsTooLarge();
    void notSetUpFailsBeforeAnyRequest();
    void liveThoughtFollowsTheStreamAndIsClearedAtTheEnd();
    void olderGenerationNeverTouchesANewerOnesThought();
    void cancelledGenerationClearsTheThought();

    void onDeviceReturnsEachResultType_data();
    void onDeviceReturnsEachResultType();
    void onDeviceErrorsPassThroughUnchanged();

    void friendlyMessages_data();
    void friendlyMessages();

private:
    // Points the service at the scripted server with the given model name. The default names a
    // model so the setup counts as complete.
    void setLocal(const QString &model = QStringLiteral("qwen"));

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ModelSettings> m_settings;
    // Shared with the service, which receives it in init, so tests can script answers and read the
    // requests it got.
    std::shared_ptr<ScriptedOnDeviceEngine> m_engine;
    // Stands in for the local model server. Each test queues its streams or error reply on it.
    std::unique_ptr<ScriptedModelServer> m_server;
    std::unique_ptr<StylistService> m_service;
};

namespace {
// A result type whose schema cannot be written: a list of objects without
// the objects' own schema.
struct UnwritableSchema
{
    // typeName is what the local request sends as the schema name.
    static QString typeName() { return QStringLiteral("UnwritableSchema"); }
    static GenerationSchema generationSchema()
    {
        auto looks = GenerationSchema::Property::objectList(QStringLiteral("looks"), QStringLiteral("Looks"),
                                                            GenLook::generationSchema(), 0, 3);
        // Dropping the element schema leaves a list of objects with no description of those
        // objects. That is why schemaJSON gives up on it.
        looks.elements.reset();
        return GenerationSchema(
            typeName(),
            {GenerationSchema::Property::string(QStringLiteral("title"), QStringLiteral("A title")), looks});
    }
    // Reads only the title, so an answer holding just a title is enough to decode.
    static UnwritableSchema read(const StrictJsonReader &r) { return {r.text(QStringLiteral("title"))}; }
    QString title;
};

// A stream that sends the whole JSON as one content event and then ends.
SseScript answering(const QByteArray &json)
{
    return SseScript().content(QString::fromUtf8(json)).done();
}

// The JSON text of the outfit value below, so a local answer can be compared with a typed value.
const QByteArray outfitJSON = R"({"title":"Greens","note":"N","pieces":[1,2],"alternates":[]})";
const GenOutfit outfit{QStringLiteral("Greens"), QStringLiteral("N"), {1, 2}, {}};
const GenEdit edit{QStringLiteral("Edit"),
                   QStringLiteral("N"),
                   {GenEditItem{3, QStringLiteral("Twin"), QStringLiteral("duplicate")},
                    GenEditItem{5, QStringLiteral("Unworn"), QStringLiteral("dormant")}}};
const GenCapsule capsule{QStringLiteral("Core"),
                         QStringLiteral("N"),
                         {1, 2, 3, 4, 5, 6},
                         {GenLook{QStringLiteral("A"), QStringLiteral("a"), {1, 2}},
                          GenLook{QStringLiteral("B"), QStringLiteral("b"), {3, 4}}}};
const GenLensAnalysis analysis{{QStringLiteral("Pair by colour")},
                               {},
                               QStringLiteral("outfit"),
                               QStringLiteral("Sky"),
                               QStringLiteral("Looks for today")};
const GenPhotoRead photo{QStringLiteral("Olive crewneck"),
                         {QStringLiteral("olive")},
                         QStringLiteral("tops"),
                         QStringLiteral("Knit"),
                         {QStringLiteral("cozy")}};

// Serialises a value's generated content, so each local row streams back the same object the row
// expects.
QByteArray contentJSON(const QJsonObject &content)
{
    return QJsonDocument(content).toJson(QJsonDocument::Compact);
}

// Each row asks the service for one type and checks what came back.
using Run = std::function<void(StylistService &)>;

template <typename T> Run expecting(const T &value)
{
    // The value is captured by copy, so each closure holds its own expected result. The arguments
    // "Be brief.", "Go" and 0.5 are the ones the on-device test checks in the request.
    return [value](StylistService &service) {
        const T got = awaitTask(service.generate<T>("Be brief.", "Go", {}, 0.5));
        // QFAIL inside the lambda only returns from the lambda, but the failure is still recorded
        // for the test.
        if (!(got == value))
            QFAIL("the generated value differs");
    };
}
} // namespace

void TestTypedGeneration::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_dir->filePath("settings.ini"), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    m_settings->setBackend(StylistBackend::Apple); // no check from the constructor
    m_engine = std::make_shared<ScriptedOnDeviceEngine>();
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
    // The service is built from the settings and the shared engine. Its backend is set later, by
    // setLocal or left on Apple.
    m_service = std::make_unique<StylistService>(*m_settings, m_engine);
}

void TestTypedGeneration::cleanup()
{
    // Tears down in reverse of construction, service first, before the server and settings it was
    // built with.
    m_service.reset();
    m_server.reset();
    m_settings.reset();
}

void TestTypedGeneration::setLocal(const QString &model)
{
    m_settings->setBackend(StylistBackend::Local);
    m_settings->setBaseURL(m_server->baseURL());
    m_settings->setModel(model);
}

void TestTypedGeneration::localReturnsEachResultType_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<Run>("run");
    QTest::newRow("outfit") << outfitJSON << "GenOutfit" << expecting(outfit);
    QTest::newRow("edit") << contentJSON(edit.generatedContent()) << "GenEdit" << expecting(edit);
    QTest::newRow("capsule") << contentJSON(capsule.generatedContent()) << "GenCapsule" << expecting(capsule);
    QTest::newRow("analysis") << contentJSON(analysis.generatedContent()) << "GenLensAnalysis"
                              << expecting(analysis);
    QTest::newRow("photo") << contentJSON(photo.generatedContent()) << "GenPhotoRead" << expecting(photo);
}

void TestTypedGeneration::localReturnsEachResultType()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, typeName);
    QFETCH(Run, run);
    setLocal();
    m_server->queueStream(answering(json));
    run(*m_service);
    // The scripted server keeps the last chat request body, so the schema name sent can be
    // checked.
    const QJsonObject format = m_server->lastChatBody().value("response_format").toObject();
    QCOMPARE(format.value("json_schema").toObject().value("name").toString(), typeName);
}

void TestTypedGeneration::localRequestCarriesInstructionsRuleAndSchema()
{
    // A model name with a leading space still leads to a normal request and answer.
    setLocal(QStringLiteral(" qwen"));
    m_server->queueStream(answering(outfitJSON));
    const QStringList photos;
    QCOMPARE(awaitTask(m_service->generate<GenOutfit>("Stylist.", "Dress me", photos, 0.8)), outfit);

    const QJsonObject body = m_server->lastChatBody();
    const QJsonArray messages = body.value("messages").toArray();
    // The schema text the request must carry. Dereferencing assumes GenOutfit's schema can be
    // written.
    const QString schema = *GenOutfit::generationSchema().jsonSchemaText();
    // The system message is the instructions, a blank line, the fixed answer rule, and then the
    // schema text.
    QCOMPARE(
        messages.at(0).toObject().value("content").toString(),
        QStringLiteral("Stylist.\n\nAnswer with a single JSON object and nothing else. It must match this "
                       "JSON Schema exactly:\n") +
            schema);
    QCOMPARE(messages.at(1).toObject().value("content").toString(), QStringLiteral("Dress me"));
    QCOMPARE(body.value("temperature").toDouble(), 0.8);
    // The response_format schema is the same schema as a JSON object.
    QCOMPARE(
        body.value("response_format").toObject().value("json_schema").toObject().value("schema").toObject(),
        QJsonDocument::fromJson(schema.toUtf8()).object());
    QCOMPARE(StylistService::schemaJSON(GenOutfit::generationSchema()), schema);
}

void TestTypedGeneration::unwritableSchemaSendsNoSchema()
{
    // A schema that cannot be written becomes the empty object "{}", which is what the system
    // message then ends with.
    QCOMPARE(StylistService::schemaJSON(UnwritableSchema::generationSchema()), QStringLiteral("{}"));
    setLocal();
    m_server->queueStream(answering(R"({"title":"ok"})"));
    QCOMPARE(awaitTask(m_service->generate<UnwritableSchema>("I", "P", {}, 0.3)).title, QStringLiteral("ok"));
    const QJsonObject body = m_server->lastChatBody();
    QVERIFY(body.value("messages")
                .toArray()
                .at(0)
                .toObject()
                .value("content")
                .toString()
                .endsWith(QStringLiteral("exactly:\n{}")));
    // Without a schema the first ask is for any JSON object.
    QCOMPARE(body.value("response_format").toObject().value("type").toString(),
             QStringLiteral("json_object"));
}

void TestTypedGeneration::localFailuresBecomeStylistErrors_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("refused");
    // HTTP 400 and 500 replies are marked as refused. An unreachable server and a reply with no
    // JSON are not.
    QTest::newRow("every format rejected") << "400"
                                           << "Your local model answered with HTTP 400: rejection" << true;
    QTest::newRow("server error") << "500"
                                  << "Your local model answered with HTTP 500: rejection" << true;
    QTest::newRow("unreachable") << "offline"
                                 << QString::fromUtf8(
                                        "Couldn't reach your local model \u2014 no server is running "
                                        "at that address.")
                                 << false;
    QTest::newRow("not JSON") << "prose"
                              << QString::fromUtf8("Your local model's reply wasn't in the expected format "
                                                   "\u2014 no JSON object in the reply")
                              << false;
}

void TestTypedGeneration::localFailuresBecomeStylistErrors()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(bool, refused);
    setLocal();
    if (failure == "offline") {
        // Listening on port 0 takes a free port. Closing it again leaves an address where nothing
        // listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        m_settings->setBaseURL(QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
    } else if (failure == "prose") {
        m_server->queueStream(SseScript().content("No thanks.").done());
    } else {
        // Every chat request gets this HTTP error status with "rejection" as its text.
        m_server->setChatReply(ScriptedModelServer::errorReply(failure.toInt(), QStringLiteral("rejection")));
    }

    // Captures log output while the call fails, so the warning can be checked.
    LogCapture log;
    try {
        awaitTask(m_service->generate<GenEdit>("I", "P", {}, 0.8));
        QFAIL("no error");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.refused(), refused);
    }
    // A failure logs exactly one warning, naming the result type and giving the same message as
    // the error.
    const auto lines = log.linesStartingWith("generate(");
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].message, QStringLiteral("generate(GenEdit) failed: ") + message);
    QCOMPARE(lines[0].type, QtWarningMsg);
    // A failed generation leaves no live thought behind.
    QCOMPARE(m_service->liveThought(), QString());
}

namespace {
// An outfit answer holding `extra` (a list of `element`, as many as fit
// just under the typed answer's cap) under a key nobody reads.
QByteArray outfitWithManyOf(const QByteArray &element)
{
    const QByteArray head = R"({"title":"T","note":"N","pieces":[1,2],"alternates":[],"extra":[)";
    // The answer stays under typedAnswerBytes / sizeof(QChar) characters, with 1024 to spare
    // beyond the head. Element "[1]" takes 4 bytes with its comma, so room / 4 copies fit.
    const qsizetype room = answerlimits::typedAnswerBytes / qsizetype(sizeof(QChar)) - head.size() - 1024;
    QByteArray list = (element + ',').repeated(room / (element.size() + 1));
    // Removes the comma after the last element.
    list.chop(1);
    return head + list + "]}";
}

// The answer streamed in pieces of 4 KiB, as a server streams tokens.
SseScript streamedInPieces(const QByteArray &json)
{
    SseScript script;
    // These answers are ASCII, so a 4096-byte cut never splits a character before fromUtf8. The
    // last slice takes whatever is left.
    for (qsizetype at = 0; at < json.size(); at += 4096)
        script.content(QString::fromUtf8(json.mid(at, 4096)));
    return script.done();
}
} // namespace

// Answers under the byte cap whose tree would cost Qt's parser tens of
// megabytes are refused as too large, as an answer past the cap is.
void TestTypedGeneration::costlyAnswersAreRefusedAsTooLarge_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("[1] again and again") << outfitWithManyOf("[1]");
    // Each element is 1000 '[' characters, a 1, and 1000 ']' characters: 2001 bytes plus a comma.
    QTest::newRow("lists nested 1,000 deep, again and again")
        << outfitWithManyOf(QByteArray(1000, '[') + '1' + QByteArray(1000, ']'));
    QTest::newRow("objects nested 1,000 deep, again and again")
        << outfitWithManyOf(QByteArray(R"({"a":)").repeated(1000) + '1' + QByteArray(1000, '}'));
}

void TestTypedGeneration::costlyAnswersAreRefusedAsTooLarge()
{
    QFETCH(QByteArray, json);
    setLocal();
    m_server->queueStream(streamedInPieces(json));
    try {
        awaitTask(m_service->generate<GenOutfit>("I", "P", {}, 0.8));
        QFAIL("the answer was read");
    } catch (const StylistError &e) {
        // The message is the same one a local model error for a too-large answer gives, and it is
        // not marked as refused.
        QCOMPARE(e.message(), LocalModelError::tooLarge().errorDescription());
        QVERIFY(!e.refused());
    }
    QCOMPARE(m_service->liveThought(), QString());
}

void TestTypedGeneration::notSetUpFailsBeforeAnyRequest()
{
    // A model name of only spaces counts as not set up.
    setLocal(QStringLiteral("  "));
    try {
        awaitTask(m_service->generate<GenOutfit>("I", "P", {}, 0.8));
        QFAIL("no error");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), QStringLiteral("Enter a server address and a model name in Settings."));
        QVERIFY(!e.refused());
    }
    // Gives a stray request time to reach the server, so an empty request list means none was
    // sent.
    QTest::qWait(20);
    QVERIFY(m_server->requests().isEmpty());
}

void TestTypedGeneration::liveThoughtFollowsTheStreamAndIsClearedAtTheEnd()
{
    setLocal();
    // Pauses of 400 ms leave time for the live thought to be published between the reasoning and
    // the first answer piece.
    m_server->queueStream(SseScript()
                              .reasoning("Looking at greens")
                              .pause(400)
                              .content(QString::fromUtf8(outfitJSON.left(12)))
                              .pause(400)
                              .content(QString::fromUtf8(outfitJSON.mid(12)))
                              .done());
    QStringList texts;
    QList<bool> flags;
    // Records the live text at every change signal, so the test sees each published value in
    // order.
    connect(m_service.get(), &StylistService::liveThoughtChanged, this,
            [&] { texts << m_service->liveThought(); });
    connect(m_service.get(), &StylistService::liveIsReasoningChanged, this,
            [&] { flags << m_service->liveIsReasoning(); });
    QCOMPARE(awaitTask(m_service->generate<GenOutfit>("I", "P", {}, 0.8)), outfit);

    // The reasoning, then the text values of the answer so far (which starts
    // the text afresh, its braces and keys never shown), then cleared when the
    // call ends; the last piece came too late for a flush.
    const QByteArray firstPiece = R"({"title":"Gr)";
    QCOMPARE(outfitJSON.left(12), firstPiece);
    QCOMPARE(texts, (QStringList{"Looking at greens", "Gr", QString()}));
    // The flag goes to true for the reasoning and back to false for the answer, with no repeated
    // signals.
    QCOMPARE(flags, (QList<bool>{true, false}));
    QCOMPARE(m_service->liveThought(), QString());
    QVERIFY(!m_service->liveIsReasoning());
    // Nothing waiting in the buffer brings the text back afterwards.
    QTest::qWait(300);
    QCOMPARE(m_service->liveThought(), QString());
}

void TestTypedGeneration::olderGenerationNeverTouchesANewerOnesThought()
{
    setLocal();
    // The first generation keeps streaming after the second has begun, then ends first.
    m_server->queueStream(SseScript()
                              .reasoning("old one")
                              .pause(500)
                              .reasoning(" still")
                              .pause(300)
                              .content(QString::fromUtf8(outfitJSON))
                              .done());
    m_server->queueStream(
        SseScript().reasoning("new one").pause(1500).content(QString::fromUtf8(outfitJSON)).done());

    auto older = m_service->generate<GenOutfit>("I", "P", {}, 0.8);
    // QTRY_COMPARE polls the event loop until the first stream's reasoning shows.
    QTRY_COMPARE(m_service->liveThought(), QStringLiteral("old one"));
    // Starts during the older stream's 500 ms pause, so both calls are in flight at once.
    auto newer = m_service->generate<GenOutfit>("I", "P", {}, 0.8);
    QTRY_COMPARE(m_service->liveThought(), QStringLiteral("new one"));

    QStringList seen;
    // From here on, every change to the live thought is recorded.
    connect(m_service.get(), &StylistService::liveThoughtChanged, this,
            [&] { seen << m_service->liveThought(); });
    // The older call ends first. Neither its late " still" nor its ending may change or clear the
    // newer call's text.
    QCOMPARE(awaitTask(std::move(older)), outfit);
    QCOMPARE(m_service->liveThought(), QStringLiteral("new one"));
    QVERIFY2(seen.isEmpty(), qPrintable(seen.join('|')));
    QCOMPARE(awaitTask(std::move(newer)), outfit);
    // When the newer call ends, the live thought is cleared.
    QCOMPARE(m_service->liveThought(), QString());
}

void TestTypedGeneration::cancelledGenerationClearsTheThought()
{
    setLocal();
    // The 5000 ms pause keeps the stream open long enough for the cancel to land mid-stream.
    m_server->queueStream(
        SseScript().reasoning("partial").pause(5000).content(QString::fromUtf8(outfitJSON)).done());
    CancelSource source;
    auto task = m_service->generate<GenOutfit>("I", "P", {}, 0.8, source.token());
    QTRY_COMPARE(m_service->liveThought(), QStringLiteral("partial"));
    LogCapture log;
    source.cancel();
    // Cancelling makes the task throw Cancelled rather than a StylistError.
    QVERIFY_THROWS_EXCEPTION(Cancelled, awaitTask(std::move(task)));
    QCOMPARE(m_service->liveThought(), QString());
    // A cancelled call logs no failure line.
    QVERIFY(log.linesStartingWith("generate(").isEmpty());
}

void TestTypedGeneration::onDeviceReturnsEachResultType_data()
{
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<Run>("run");
    QTest::newRow("outfit") << outfit.generatedContent() << "GenOutfit" << expecting(outfit);
    QTest::newRow("edit") << edit.generatedContent() << "GenEdit" << expecting(edit);
    QTest::newRow("capsule") << capsule.generatedContent() << "GenCapsule" << expecting(capsule);
    QTest::newRow("analysis") << analysis.generatedContent() << "GenLensAnalysis" << expecting(analysis);
    QTest::newRow("photo") << photo.generatedContent() << "GenPhotoRead" << expecting(photo);
}

void TestTypedGeneration::onDeviceReturnsEachResultType()
{
    QFETCH(QJsonObject, content);
    QFETCH(QString, typeName);
    QFETCH(Run, run);
    // The scripted engine answers with this content, and the typed value is read from it.
    m_engine->answerContent(content);
    // Counts live-thought changes. An on-device call makes none.
    QSignalSpy thought(m_service.get(), &StylistService::liveThoughtChanged);
    run(*m_service);

    QCOMPARE(m_engine->requests().size(), 1);
    const OnDeviceRequest &request = m_engine->requests().constFirst();
    QCOMPARE(request.instructions, std::optional<QString>(QStringLiteral("Be brief.")));
    QVERIFY(request.tools.isEmpty());
    QVERIFY(request.schema);
    QCOMPARE(request.schema->typeName(), typeName);
    // The schema goes to the engine as an object, and the engine is asked to put it in the prompt
    // as well.
    QVERIFY(request.includeSchemaInPrompt);
    QCOMPARE(request.options.temperature, std::optional<double>(0.5));
    QCOMPARE(request.transcript.size(), 1); // a fresh session: no history
    QCOMPARE(request.transcript[0].text, QStringLiteral("Go"));
    QCOMPARE(thought.count(), 0);
    // The on-device path never touches the local server.
    QVERIFY(m_server->requests().isEmpty());
}

void TestTypedGeneration::onDeviceErrorsPassThroughUnchanged()
{
    // The scripted engine fails every request with this kind.
    m_engine->fail(OnDeviceGenerationError::Kind::ExceededContextWindowSize);
    LogCapture log;
    try {
        awaitTask(m_service->generate<GenPhotoRead>("I", "P", {QStringLiteral("/tmp/photo.jpg")}, 0.3));
        QFAIL("no error");
    } catch (const OnDeviceGenerationError &e) {
        // The engine's error reaches the caller unchanged, not wrapped in a StylistError.
        QCOMPARE(e.kind(), OnDeviceGenerationError::Kind::ExceededContextWindowSize);
    }
    // Unlike local failures, on-device errors are not logged.
    QVERIFY(log.lines().isEmpty());
    // Photos never reach the on-device model.
    QVERIFY(!m_engine->requests().constFirst().transcript[0].text.contains(QStringLiteral("photo.jpg")));
}

void TestTypedGeneration::friendlyMessages_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("text");
    using Kind = OnDeviceGenerationError::Kind;
    // Wraps any thrown value, so rows can hold exceptions of unrelated types, including a plain
    // int.
    auto ptr = [](auto e) { return std::make_exception_ptr(e); };
    // Only these three on-device kinds get their own text. Every other error, including a
    // StylistError with its own message, gets the same generic text.
    QTest::newRow("context window")
        << ptr(OnDeviceGenerationError(Kind::ExceededContextWindowSize))
        << "Your closet is too large for the model to read at once. Limit the lens to "
           "fewer pieces.";
    QTest::newRow("guardrail") << ptr(OnDeviceGenerationError(Kind::GuardrailViolation))
                               << "The model refused that request. Reword it and try again.";
    QTest::newRow("language") << ptr(OnDeviceGenerationError(Kind::UnsupportedLanguageOrLocale))
                              << "The on-device model doesn't support this language yet.";
    QTest::newRow("other on-device") << ptr(OnDeviceGenerationError(Kind::Other, "x"))
                                     << "That didn't work. Try again.";
    QTest::newRow("cancelled") << ptr(Cancelled()) << "That didn't work. Try again.";
    QTest::newRow("stylist error") << ptr(StylistError("Specific.")) << "That didn't work. Try again.";
    QTest::newRow("local error") << ptr(LocalModelError::noContent()) << "That didn't work. Try again.";
    QTest::newRow("decode") << ptr(ResultDecodeError(ResultDecodeError::Kind::KeyNotFound, "a", "b"))
                            << "That didn't work. Try again.";
    QTest::newRow("not an exception class") << std::make_exception_ptr(42) << "That didn't work. Try again.";
}

void TestTypedGeneration::friendlyMessages()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, text);
    QCOMPARE(StylistService::friendlyMessage(error), text);
}

QTEST_GUILESS_MAIN(TestTypedGeneration)
#include "tst_typedgeneration.moc"
