/*
 * Tests the structured-reply helper against a scripted local model server. Each test queues
 * refusals or a streamed answer, calls ask, then checks the outcome, the request bodies the server
 * recorded and the lines LogCapture caught. The formats are tried in a fixed order: json_schema
 * (only when a schema is given), then json_object, then no response_format. A 400 moves on to the
 * next format, while any other status, a cancellation or any answer at all ends the call. The
 * decode tests cover pulling one JSON object out of prose or fences, and the warning lines that
 * quote it.
 */
#include "awaittask.h"
#include "logcapture.h"
#include "scriptedmodelserver.h"
#include "stylist/genoutfit.h"
#include "stylist/localmodelerror.h"
#include "stylist/structuredreply.h"

#include <QJsonArray>
#include <QTest>

using testsupport::awaitTask;

// The structured reply against the scripted server: which reply formats are
// asked for and when it moves on, the extraction, decoding and their log lines.
class TestStructuredReply : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstAcceptedFormatIsRead();
    void rejectedFormatsMoveOn_data();
    void rejectedFormatsMoveOn();
    void everyFormatRejectedThrowsTheLastRejection();
    void otherFailureStopsAtOnce_data();
    void otherFailureStopsAtOnce();
    void answerWithoutJSON();
    void decodeFailureNamesTheKey();
    void twoObjectsFailToDecode();
    void fencedAnswerWithProseDecodes();
    void streamedPiecesReachTheThoughtSink();
    void cancellationDuringTheFirstRequestEndsTheCall();

private:
    // Builds a new client for each call against the server's current base URL with an empty key;
    // it dereferences make's result, so it relies on make succeeding for that URL.
    LocalModelClient client() const { return *LocalModelClient::make(m_server->baseURL(), QString()); }
    QCoro::Task<GenOutfit> ask(std::optional<QString> schema, LocalModelClient::OnThought sink = {},
                               CancelToken token = {});
    // The response_format type of each chat request, "" when it had none.
    QStringList formatsAsked() const;

    // Recreated in init and dropped in cleanup, so queued replies and recorded bodies never carry
    // over between tests or data rows.
    std::unique_ptr<ScriptedModelServer> m_server;
};

namespace {
// A complete GenOutfit with one alternate; the two raw literals join into one object, and the
// pieces [1,3] are what rejectedFormatsMoveOn checks.
const QByteArray outfitJSON = R"({"title":"Soft greens","note":"They agree.","pieces":[1,3],)"
                              R"("alternates":[{"title":"Alt","note":"Also.","pieces":[2,4]}]})";

SseScript answering(const QString &text)
{
    // One content piece followed by the end of the stream.
    return SseScript().content(text).done();
}

QString schemaText()
{
    // Dereferenced without a check, so these tests rely on GenOutfit always having schema text.
    return *GenOutfit::generationSchema().jsonSchemaText();
}
} // namespace

void TestStructuredReply::init()
{
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
}

void TestStructuredReply::cleanup()
{
    m_server.reset();
}

// Fixes the prompts, the empty argument, temperature 0.8 and the model name, so the body checks in
// firstAcceptedFormatIsRead compare against these constants and only schema, sink and token vary.
QCoro::Task<GenOutfit> TestStructuredReply::ask(std::optional<QString> schema,
                                                LocalModelClient::OnThought sink, CancelToken token)
{
    return structuredReply<GenOutfit>(client(), QStringLiteral("system text"), QStringLiteral("user text"),
                                      {}, 0.8, QStringLiteral("qwen"), std::move(schema), std::move(sink),
                                      token);
}

QStringList TestStructuredReply::formatsAsked() const
{
    QStringList out;
    for (const QJsonObject &body : m_server->chatBodies())
        out << body.value("response_format").toObject().value("type").toString();
    return out;
}

void TestStructuredReply::firstAcceptedFormatIsRead()
{
    m_server->queueStream(answering(QString::fromUtf8(outfitJSON)));
    LogCapture log;
    const GenOutfit outfit = awaitTask(ask(schemaText()));
    QCOMPARE(outfit.title, QStringLiteral("Soft greens"));
    QCOMPARE(outfit.alternates.size(), 1);

    // A single recorded body shows that the first accepted format ends the fallback.
    QCOMPARE(formatsAsked(), QStringList{"json_schema"});
    const QJsonObject body = m_server->lastChatBody();
    const QJsonObject jsonSchema = body.value("response_format").toObject().value("json_schema").toObject();
    QCOMPARE(jsonSchema.value("name").toString(), QStringLiteral("GenOutfit"));
    QVERIFY(jsonSchema.value("schema").isObject());
    QCOMPARE(body.value("messages").toArray().at(0).toObject().value("content").toString(),
             QStringLiteral("system text"));
    QCOMPARE(body.value("messages").toArray().at(1).toObject().value("content").toString(),
             QStringLiteral("user text"));
    QCOMPARE(body.value("temperature").toDouble(), 0.8);
    QVERIFY(log.linesStartingWith("response_format rejected").isEmpty());
}

void TestStructuredReply::rejectedFormatsMoveOn_data()
{
    // "rejections" counts the 400 replies queued ahead of the answer; "formats" is the expected
    // order of attempts, so with a schema two rejections give three attempts.
    QTest::addColumn<bool>("withSchema");
    QTest::addColumn<int>("rejections");
    QTest::addColumn<QStringList>("formats");
    QTest::newRow("schema rejected, object taken") << true << 1 << QStringList{"json_schema", "json_object"};
    QTest::newRow("schema and object rejected, none taken")
        << true << 2 << QStringList{"json_schema", "json_object", ""};
    QTest::newRow("no schema: object first") << false << 0 << QStringList{"json_object"};
    QTest::newRow("no schema: object rejected, none taken") << false << 1 << QStringList{"json_object", ""};
}

void TestStructuredReply::rejectedFormatsMoveOn()
{
    QFETCH(bool, withSchema);
    QFETCH(int, rejections);
    QFETCH(QStringList, formats);
    // The refusals are queued before the streamed answer, so the first `rejections` attempts are
    // refused and the next one receives the answer.
    for (int i = 0; i < rejections; ++i)
        m_server->queueChat(
            ScriptedModelServer::errorReply(400, QStringLiteral("format %1 unsupported").arg(i)));
    // The answer is fenced as json, so the row also shows that extraction looks inside fences
    // after a fallback.
    m_server->queueStream(answering(QStringLiteral("```json\n") + QString::fromUtf8(outfitJSON) + "\n```"));

    LogCapture log;
    const GenOutfit outfit = awaitTask(ask(withSchema ? std::optional<QString>(schemaText()) : std::nullopt));
    QCOMPARE(outfit.pieces, (QList<qint64>{1, 3}));
    QCOMPARE(formatsAsked(), formats);

    const auto lines = log.linesStartingWith("response_format rejected");
    QCOMPARE(lines.size(), rejections);
    for (int i = 0; i < rejections; ++i) {
        // Each refusal is logged once at info level, with the server's message in parentheses.
        QCOMPARE(
            lines[i].message,
            QStringLiteral("response_format rejected (format %1 unsupported); trying the next mode").arg(i));
        QCOMPARE(lines[i].type, QtInfoMsg);
    }
}

void TestStructuredReply::everyFormatRejectedThrowsTheLastRejection()
{
    // With a schema there are exactly three modes, so three 400 replies exhaust them; the error
    // thrown carries the third refusal.
    for (int i = 1; i <= 3; ++i)
        m_server->queueChat(ScriptedModelServer::errorReply(400, QStringLiteral("rejection %1").arg(i)));
    LogCapture log;
    try {
        awaitTask(ask(schemaText()));
        QFAIL("no error");
    } catch (const LocalModelError &e) {
        QCOMPARE(e, LocalModelError::http(400, QStringLiteral("rejection 3")));
    }
    QCOMPARE(m_server->chatBodies().size(), 3);
    QCOMPARE(log.linesStartingWith("response_format rejected").size(), 3);
}

void TestStructuredReply::otherFailureStopsAtOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("500") << 500;
    QTest::newRow("401") << 401;
    QTest::newRow("404") << 404;
}

void TestStructuredReply::otherFailureStopsAtOnce()
{
    QFETCH(int, status);
    // An answer is queued for a second request, yet any status other than 400 ends after one
    // request and writes no log line.
    m_server->queueChat(ScriptedModelServer::errorReply(status, QStringLiteral("broken")));
    m_server->queueStream(answering(QString::fromUtf8(outfitJSON)));
    LogCapture log;
    try {
        awaitTask(ask(schemaText()));
        QFAIL("no error");
    } catch (const LocalModelError &e) {
        QCOMPARE(e, LocalModelError::http(status, QStringLiteral("broken")));
    }
    QCOMPARE(m_server->chatBodies().size(), 1);
    QVERIFY(log.lines().isEmpty());
}

void TestStructuredReply::answerWithoutJSON()
{
    // The 900 filler characters make the answer longer than the 800-character quote, so the check
    // against left(800) shows the log truncates it.
    const QString answer = QStringLiteral("I'd rather not. ") + QString(900, QLatin1Char('x'));
    m_server->queueStream(answering(answer));
    LogCapture log;
    try {
        awaitTask(ask(schemaText()));
        QFAIL("no error");
    } catch (const LocalModelError &e) {
        QCOMPARE(e.kind(), LocalModelError::Kind::BadJSON);
        QCOMPARE(e.detail(), QStringLiteral("no JSON object in the reply"));
        QCOMPARE(e.errorDescription(),
                 QString::fromUtf8("Your local model's reply wasn't in the expected format "
                                   "\u2014 no JSON object in the reply"));
    }
    const auto lines = log.linesStartingWith("no JSON in reply: ");
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].message, QStringLiteral("no JSON in reply: ") + answer.left(800));
    QCOMPARE(lines[0].type, QtWarningMsg);
}

void TestStructuredReply::decodeFailureNamesTheKey()
{
    // The object lacks "alternates", so decoding fails on that key; the prose around it shows that
    // extraction happens before decoding.
    const QString json = QStringLiteral(R"({"title":"T","note":"N","pieces":[1,2]})");
    m_server->queueStream(answering(QStringLiteral("Here: ") + json + QStringLiteral(" enjoy")));
    LogCapture log;
    try {
        awaitTask(ask(schemaText()));
        QFAIL("no error");
    } catch (const LocalModelError &e) {
        QCOMPARE(e.kind(), LocalModelError::Kind::BadJSON);
        QVERIFY2(e.detail().contains(QStringLiteral("alternates")), qPrintable(e.detail()));
    }
    const auto lines = log.linesStartingWith("decode failed for GenOutfit: ");
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].message.contains(QStringLiteral("alternates")));
    // The quote is the extracted JSON, not the whole answer.
    QVERIFY(lines[0].message.endsWith(QString::fromUtf8(" \u2014 reply: ") + json));
    QCOMPARE(lines[0].type, QtWarningMsg);
    QCOMPARE(m_server->chatBodies().size(), 1); // no other format once an answer came
}

void TestStructuredReply::twoObjectsFailToDecode()
{
    // The text starts with { and ends with }, so a quote ending with all of it shows both objects
    // are kept as one span, which then fails to decode.
    const QString text = QStringLiteral(R"({"title":"a"} and {"title":"b"})");
    m_server->queueStream(answering(text));
    LogCapture log;
    QVERIFY_THROWS_EXCEPTION(LocalModelError, awaitTask(ask(std::nullopt)));
    const auto lines = log.linesStartingWith("decode failed for GenOutfit: ");
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].message.endsWith(text));
}

void TestStructuredReply::fencedAnswerWithProseDecodes()
{
    // The fence opener is split across pieces ("```js" and "on"), so fence handling works on the
    // joined answer rather than on each piece.
    m_server->queueStream(SseScript()
                              .content("Sure! Here it is:\n```js")
                              .content("on\n" + QString::fromUtf8(outfitJSON))
                              .content("\n```\nAnything else?")
                              .done());
    QCOMPARE(awaitTask(ask(schemaText())).title, QStringLiteral("Soft greens"));
}

void TestStructuredReply::streamedPiecesReachTheThoughtSink()
{
    m_server->queueStream(
        SseScript().reasoning("thinking").content(outfitJSON.left(10)).content(outfitJSON.mid(10)).done());
    QList<QPair<QString, bool>> pieces;
    awaitTask(ask(schemaText(), [&](const QString &piece, bool reasoning) {
        pieces.append({piece, reasoning});
    }));
    QCOMPARE(pieces.size(), 3);
    QCOMPARE(pieces[0], qMakePair(QStringLiteral("thinking"), true));
    QCOMPARE(pieces[1].second, false);
}

void TestStructuredReply::cancellationDuringTheFirstRequestEndsTheCall()
{
    // The first request is never answered, and the requestReceived handler cancels as soon as the
    // server sees it.
    m_server->queueChat(ScriptedModelServer::Response::silent());
    m_server->queueStream(answering(QString::fromUtf8(outfitJSON)));
    CancelSource source;
    connect(&m_server->http(), &HttpTestServer::requestReceived, this,
            [source]() mutable { source.cancel(); });
    LogCapture log;
    QVERIFY_THROWS_EXCEPTION(Cancelled, awaitTask(ask(schemaText(), {}, source.token())));
    // Waits so that any second attempt would already have arrived before the bodies are counted.
    QTest::qWait(50);
    QCOMPARE(m_server->chatBodies().size(), 1);
    // Neither a fallback line nor a decode line is written: a cancellation is not treated as a
    // refusal.
    QVERIFY(log.linesStartingWith("response_format").isEmpty());
    QVERIFY(log.linesStartingWith("decode").isEmpty());
}

QTEST_GUILESS_MAIN(TestStructuredReply)
#include "tst_structuredreply.moc"
