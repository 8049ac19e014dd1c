/*
 * Exercises OnDeviceSession against a scripted engine. The engine consumes its queued steps (text
 * answers, typed content, tool calls, failures) one per request, and its requests() list records
 * what the session sent. Each respond() sends the session's instructions, tools, per-call options
 * and the whole transcript so far, then appends the prompt and the answer to that transcript. A
 * tool-call step makes the session run the named tools, append call and output entries, and ask
 * the engine again. Typed respond<T>() adds a schema and decodes the content into T; the session
 * serves one answer at a time and stays usable after a failure.
 */
#include "awaittask.h"
#include "scriptedondeviceengine.h"
#include "stylist/genoutfit.h"
#include "stylist/linuxondeviceengine.h"
#include "stylist/ondevicesession.h"

#include <QTest>
#include <QTimer>

using testsupport::awaitTask;
using Entry = OnDeviceTranscriptEntry;

class TestOnDeviceSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linuxEngineIsNotEligibleAndCannotAnswer();
    void plainAnswerCarriesInstructionsToolsAndHistory();
    void typedAnswerCarriesSchemaAndReadsAsType();
    void typedAnswerThatDoesNotReadFails();
    void toolCallsRunAndTheirOutputGoesBack();
    void unknownToolFails();
    void engineErrorsPassThrough_data();
    void engineErrorsPassThrough();
    void cancelledAnswerEndsWithCancelled();
    void secondAnswerWhileAnsweringIsRefused();
};

// On this build the default engine is the Linux one, which reports the device as not eligible, so
// respond() fails with a generation error instead of returning text.
void TestOnDeviceSession::linuxEngineIsNotEligibleAndCannotAnswer()
{
    const auto engine = OnDeviceEngine::systemDefault();
    QVERIFY(dynamic_cast<LinuxOnDeviceEngine *>(engine.get()));
    QCOMPARE(engine->availability(), OnDeviceAvailability::DeviceNotEligible);
    OnDeviceSession session(engine);
    QVERIFY_THROWS_EXCEPTION(OnDeviceGenerationError, awaitTask(session.respond(QStringLiteral("hi"))));
}

void TestOnDeviceSession::plainAnswerCarriesInstructionsToolsAndHistory()
{
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    // Two queued answers, consumed in order by the two respond() calls below.
    engine->answerText(QStringLiteral("first")).answerText(QStringLiteral("second"));
    // The tool's callback is never invoked here; only its name and parameter schema are checked in
    // the request.
    OnDeviceTool tool{QStringLiteral("find"),
                      QStringLiteral("Finds pieces"),
                      QJsonObject{{"type", "object"}},
                      [](QJsonObject) -> QCoro::Task<QString> { co_return {}; },
                      {}};
    OnDeviceSession session(engine, {tool}, QStringLiteral("Be kind."));

    // Options apply to a single call: the temperature 0.5 appears in the first request and is
    // absent from the second.
    QCOMPARE(awaitTask(session.respond(QStringLiteral("one"), GenerationOptions{0.5})),
             QStringLiteral("first"));
    QCOMPARE(awaitTask(session.respond(QStringLiteral("two"))), QStringLiteral("second"));

    QCOMPARE(engine->requests().size(), 2);
    const OnDeviceRequest &first = engine->requests()[0];
    QCOMPARE(first.instructions, std::optional<QString>(QStringLiteral("Be kind.")));
    QCOMPARE(first.tools.size(), 1);
    QCOMPARE(first.tools[0].name, QStringLiteral("find"));
    QCOMPARE(first.tools[0].parameters.value("type").toString(), QStringLiteral("object"));
    QCOMPARE(first.options.temperature, std::optional<double>(0.5));
    QVERIFY(!first.schema);
    // The first request's transcript holds only the new prompt; the instructions travel in their
    // own field, not as a transcript entry.
    QCOMPARE(first.transcript.size(), 1);
    QCOMPARE(first.transcript[0].text, QStringLiteral("one"));

    // The second answer sees the whole conversation before it.
    const auto &history = engine->requests()[1].transcript;
    // Prompt "one", response "first", prompt "two": the new prompt is appended before the request
    // goes out.
    QCOMPARE(history.size(), 3);
    QCOMPARE(history[0].kind, Entry::Kind::Prompt);
    QCOMPARE(history[1].kind, Entry::Kind::Response);
    QCOMPARE(history[1].text, QStringLiteral("first"));
    QCOMPARE(history[2].text, QStringLiteral("two"));
    QVERIFY(!engine->requests()[1].options.temperature);
    // After the second answer, the session's own transcript also holds the response "second",
    // which makes four entries.
    QCOMPARE(session.transcript().size(), 4);
}

void TestOnDeviceSession::typedAnswerCarriesSchemaAndReadsAsType()
{
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    const GenOutfit outfit{QStringLiteral("Warm"), QStringLiteral("Note"), {1, 2}, {}};
    // The engine answers with the content the outfit itself produces, so decoding it should give
    // back an equal value.
    engine->answerContent(outfit.generatedContent());
    OnDeviceSession session(engine);

    // The bool is forwarded as includeSchemaInPrompt, which is checked below.
    QCOMPARE(awaitTask(session.respond<GenOutfit>(QStringLiteral("dress me"), true, GenerationOptions{0.8})),
             outfit);
    const OnDeviceRequest &request = engine->requests().constFirst();
    QVERIFY(request.schema);
    QCOMPARE(request.schema->typeName(), QStringLiteral("GenOutfit"));
    QVERIFY(request.includeSchemaInPrompt);
    // The session was built without instructions, so none are sent.
    QVERIFY(!request.instructions);
    QCOMPARE(session.transcript().constLast().kind, Entry::Kind::Response);
    // The typed answer is stored in the transcript as compact JSON text.
    QVERIFY(session.transcript().constLast().text.contains(QStringLiteral("\"title\":\"Warm\"")));
}

void TestOnDeviceSession::typedAnswerThatDoesNotReadFails()
{
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    // The content has title, note and pieces but no alternates, so decoding fails on that field
    // and the error names its path.
    engine->answerContent(QJsonObject{{"title", "T"}, {"note", "N"}, {"pieces", QJsonArray{1, 2}}});
    OnDeviceSession session(engine);
    try {
        awaitTask(session.respond<GenOutfit>(QStringLiteral("p"), true));
        QFAIL("read although alternates is missing");
    } catch (const ResultDecodeError &e) {
        QCOMPARE(e.path(), QStringLiteral("alternates"));
    }
}

void TestOnDeviceSession::toolCallsRunAndTheirOutputGoesBack()
{
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    // One step asks for two tool calls, find then count; the following request gets the answer
    // text.
    engine->callTools(
        {{QStringLiteral("find"), QJsonObject{{"query", "blue"}}}, {QStringLiteral("count"), QJsonObject{}}});
    engine->answerText(QStringLiteral("You have 2 blue pieces."));

    QList<QJsonObject> seen;
    // A tool that waits on the event loop, as the page reader and search will.
    OnDeviceTool find{QStringLiteral("find"),
                      QStringLiteral("Finds"),
                      {},
                      [&seen](QJsonObject args) -> QCoro::Task<QString> {
                          seen << args;
                          // This suspends on the event loop, so the session must await each tool's
                          // task before it moves on.
                          co_await sleepFor(5);
                          co_return QStringLiteral("g1a2b, g3c4d");
                      },
                      {}};
    OnDeviceTool count{QStringLiteral("count"),
                       QStringLiteral("Counts"),
                       {},
                       [](QJsonObject) -> QCoro::Task<QString> { co_return QStringLiteral("2"); },
                       {}};
    OnDeviceSession session(engine, {find, count});

    QCOMPARE(awaitTask(session.respond(QStringLiteral("blue?"))), QStringLiteral("You have 2 blue pieces."));
    // find ran exactly once, with the arguments from the scripted call.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].value("query").toString(), QStringLiteral("blue"));

    QCOMPARE(engine->requests().size(), 2);
    const auto &history = engine->requests()[1].transcript;
    // The history holds the prompt, a call and an output for find, then the same pair for count,
    // so the engine was asked again only after both tools ran, in the order they were called.
    QCOMPARE(history.size(), 5);
    QCOMPARE(history[1].kind, Entry::Kind::ToolCall);
    QCOMPARE(history[1].toolName, QStringLiteral("find"));
    QCOMPARE(history[2].kind, Entry::Kind::ToolOutput);
    QCOMPARE(history[2].text, QStringLiteral("g1a2b, g3c4d"));
    QCOMPARE(history[4].text, QStringLiteral("2"));
}

void TestOnDeviceSession::unknownToolFails()
{
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    // A tool name the session was never given.
    engine->callTools({{QStringLiteral("delete_everything"), {}}});
    OnDeviceSession session(engine);
    try {
        awaitTask(session.respond(QStringLiteral("p")));
        QFAIL("an unknown tool was accepted");
    } catch (const OnDeviceGenerationError &e) {
        // The failure is reported with kind Other, and its detail carries the unknown tool's name.
        QCOMPARE(e.kind(), OnDeviceGenerationError::Kind::Other);
        QVERIFY(e.detail().contains(QStringLiteral("delete_everything")));
    }
    // The session is not left stuck in the responding state after the failure.
    QVERIFY(!session.isResponding());
}

void TestOnDeviceSession::engineErrorsPassThrough_data()
{
    QTest::addColumn<OnDeviceGenerationError::Kind>("kind");
    QTest::newRow("context window") << OnDeviceGenerationError::Kind::ExceededContextWindowSize;
    QTest::newRow("guardrail") << OnDeviceGenerationError::Kind::GuardrailViolation;
    QTest::newRow("language") << OnDeviceGenerationError::Kind::UnsupportedLanguageOrLocale;
    QTest::newRow("other") << OnDeviceGenerationError::Kind::Other;
}

void TestOnDeviceSession::engineErrorsPassThrough()
{
    QFETCH(OnDeviceGenerationError::Kind, kind);
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    // The first request fails with the given kind, and the next one is answered.
    engine->fail(kind).answerText(QStringLiteral("after"));
    OnDeviceSession session(engine);
    try {
        awaitTask(session.respond<GenOutfit>(QStringLiteral("p"), true));
        QFAIL("no error");
    } catch (const OnDeviceGenerationError &e) {
        // The kind reaches the caller unchanged, even through a typed respond().
        QCOMPARE(e.kind(), kind);
    }
    // The session stays usable after a failed answer.
    QCOMPARE(awaitTask(session.respond(QStringLiteral("again"))), QStringLiteral("after"));
}

void TestOnDeviceSession::cancelledAnswerEndsWithCancelled()
{
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    // A 10,000 ms delay keeps the answer pending long enough for the cancel to land first.
    engine->setDelay(10'000);
    engine->answerText(QStringLiteral("late"));
    OnDeviceSession session(engine);
    CancelSource source;
    // Cancels on the next event-loop turn after the engine receives the request, so the
    // cancellation hits an answer already in flight.
    engine->setOnRequest([source] { QTimer::singleShot(0, [source]() mutable { source.cancel(); }); });
    QVERIFY_THROWS_EXCEPTION(Cancelled, awaitTask(session.respond(QStringLiteral("p"), {}, source.token())));
    // The answer step was never consumed, so one step is still queued.
    QCOMPARE(engine->stepsLeft(), 1);
}

void TestOnDeviceSession::secondAnswerWhileAnsweringIsRefused()
{
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    // The 20 ms delay keeps the first answer pending while the second is tried.
    engine->setDelay(20);
    engine->answerText(QStringLiteral("one")).answerText(QStringLiteral("two"));
    OnDeviceSession session(engine);
    auto first = session.respond(QStringLiteral("a"));
    // The session is already marked as responding when respond() returns, before anything awaits
    // the task.
    QVERIFY(session.isResponding());
    // The second call fails while the first is still pending.
    QVERIFY_THROWS_EXCEPTION(OnDeviceGenerationError, awaitTask(session.respond(QStringLiteral("b"))));
    // The first answer still completes normally after the refused call.
    QCOMPARE(awaitTask(std::move(first)), QStringLiteral("one"));
    QVERIFY(!session.isResponding());
}

QTEST_GUILESS_MAIN(TestOnDeviceSession)
#include "tst_ondevicesession.moc"
