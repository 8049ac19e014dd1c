/*
 * Exercises LocalModelClient over HTTP against a ScriptedModelServer on the loopback address.
 * Covered are: which addresses make a client, the request paths and headers derived from the base
 * address, error texts built from server replies, idle time-outs, cancellation, redirects,
 * model-list and vision parsing, and the size caps on replies. Most tests queue or set replies on
 * the server, build a client with clientFor, run a request to completion with awaitTask, and then
 * inspect either the LocalModelError caught by failureOf or the requests the server recorded.
 * ScopedTimeouts shortens the client's waits where a test needs a time-out to fire quickly, and
 * the cap test reads the process's resident memory from /proc to check that a flood is not
 * buffered.
 */
#include "awaittask.h"
#include "base/textcount.h"
#include "modelserverthread.h"
#include "scriptedmodelserver.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"
#include "stylist/logclip.h"

#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using testsupport::awaitTask;
using Shape = ScriptedModelServer::ErrorShape;
using ListShape = ScriptedModelServer::ListShape;
using namespace std::chrono_literals;

// Registered so these types can serve as QTest data columns and in QCOMPARE.
Q_DECLARE_METATYPE(ScriptedModelServer::ErrorShape)
Q_DECLARE_METATYPE(std::optional<bool>)

// The client's address forming, headers, error texts, model list and image
// probe, all against the scripted server on 127.0.0.1.
class TestLocalModelClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unusableAddressesGiveNoClient_data();
    void unusableAddressesGiveNoClient();
    void requestPathsFollowTheBaseAddress_data();
    void requestPathsFollowTheBaseAddress();
    void everyRequestCarriesItsHeaders_data();
    void everyRequestCarriesItsHeaders();
    void modelNameIsTrimmedTheSameWayEverywhere();
    void httpErrorsGiveTheServersMessage_data();
    void httpErrorsGiveTheServersMessage();
    void toolChoiceRefusalSaysHowToStartTheServer_data();
    void toolChoiceRefusalSaysHowToStartTheServer();
    void streamedErrorBodyIsCutAndKeepsItsMessage();
    void failureWhileReadingTheErrorBodyIsThatFailure_data();
    void failureWhileReadingTheErrorBodyIsThatFailure();
    void refusedPortSaysNoServerIsRunning();
    void silentServerTimesOutWithItsOwnText();
    void idleTimeOutCountsSilenceNotTotalTime();
    void onlyWhatTheReaderCanUseKeepsAStreamAlive_data();
    void onlyWhatTheReaderCanUseKeepsAStreamAlive();
    void cancellationStaysACancellation();
    void redirectsStayOnTheSameOrigin();
    void modelListsOfBothShapes_data();
    void modelListsOfBothShapes();
    void visionFlagRules_data();
    void visionFlagRules();
    void probeAnswersOrGivesNone_data();
    void probeAnswersOrGivesNone();
    void errorTexts();
    void logQuotesAreClipped();
    void runawayRepliesStopAtTheCap_data();
    void runawayRepliesStopAtTheCap();
};

namespace {
// Aborts the whole test run when make rejects the address, so pass only addresses the client
// accepts; unusable ones are tested through make directly.
LocalModelClient clientFor(const QString &base, const QString &key = {})
{
    auto client = LocalModelClient::make(base, key);
    if (!client)
        qFatal("no client for %s", qPrintable(base));
    return *client;
}

// Runs a request and gives the LocalModelError it failed with (none when it succeeded).
template <typename T> std::optional<LocalModelError> failureOf(QCoro::Task<T> &&task)
{
    // awaitTask runs the task to its end; any exception other than LocalModelError propagates and
    // fails the test.
    try {
        awaitTask(std::move(task));
    } catch (const LocalModelError &e) {
        return e;
    }
    return std::nullopt;
}

QByteArray someMessages()
{
    // A minimal one-message conversation, passed as the chat request's messages.
    return R"([{"role":"user","content":"hi"}])";
}

// A line of /proc/self/status in bytes: "VmRSS" is the resident memory now,
// "VmHWM" its peak since the last resetPeakMemory(). -1 when unreadable.
qint64 statusBytes(QByteArrayView field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon must come right after the field name, so a field whose name merely starts the
        // same way does not match. The kernel reports the value in kB, hence the factor of 1024:
        // "VmRSS:   2048 kB" gives 2048 * 1024 bytes.
        if (line.startsWith(field) && line.size() > field.size() && line.at(field.size()) == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets the VmHWM peak to the current resident size on Linux.
    // Returns false when the file cannot be opened or written.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

quint16 closedPort()
{
    // Port 0 makes the system pick a free port. Once the server is closed, nothing listens there,
    // so a connection to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
} // namespace

void TestLocalModelClient::unusableAddressesGiveNoClient_data()
{
    QTest::addColumn<QString>("address");
    // Every row lacks an http or https scheme with a host, or has a space in the host; make gives
    // no client for any of them.
    QTest::newRow("empty") << "";
    QTest::newRow("only spaces") << "   \n";
    QTest::newRow("bare host and port") << "localhost:1234";
    QTest::newRow("bare ip and port") << "127.0.0.1:1234/v1";
    QTest::newRow("other scheme") << "ftp://127.0.0.1/v1";
    QTest::newRow("file scheme") << "file:///tmp/v1";
    QTest::newRow("scheme without host") << "http://";
    QTest::newRow("scheme, path, no host") << "http:///v1";
    QTest::newRow("space inside") << "http://local host/v1";
}

void TestLocalModelClient::unusableAddressesGiveNoClient()
{
    QFETCH(QString, address);
    QVERIFY(!LocalModelClient::make(address, QStringLiteral("key")));
}

void TestLocalModelClient::requestPathsFollowTheBaseAddress_data()
{
    QTest::addColumn<QString>("typed"); // "%1" stands for the server's port
    QTest::addColumn<QString>("modelsPath");
    QTest::addColumn<QString>("chatPath");
    QTest::addColumn<QString>("probePath");
    // Models and chat paths are appended to the base. The probe's /api/show replaces a final "v1"
    // segment: "/openai/v1" gives "/openai/api/show". A base without that segment keeps its path,
    // so "/api" gives "/api/api/show" and "/v1x" gives "/v1x/api/show".
    QTest::newRow("v1") << "http://127.0.0.1:%1/v1"
                        << "/v1/models"
                        << "/v1/chat/completions"
                        << "/api/show";
    QTest::newRow("spaces and slashes around") << "  \thttp://127.0.0.1:%1/v1///\n"
                                               << "/v1/models"
                                               << "/v1/chat/completions"
                                               << "/api/show";
    QTest::newRow("capital scheme") << "HTTP://127.0.0.1:%1/v1"
                                    << "/v1/models"
                                    << "/v1/chat/completions"
                                    << "/api/show";
    QTest::newRow("no path") << "http://127.0.0.1:%1"
                             << "/models"
                             << "/chat/completions"
                             << "/api/show";
    QTest::newRow("deeper v1") << "http://127.0.0.1:%1/openai/v1"
                               << "/openai/v1/models"
                               << "/openai/v1/chat/completions"
                               << "/openai/api/show";
    QTest::newRow("last part not v1") << "http://127.0.0.1:%1/api"
                                      << "/api/models"
                                      << "/api/chat/completions"
                                      << "/api/api/show";
    QTest::newRow("v1 only as a prefix") << "http://127.0.0.1:%1/v1x"
                                         << "/v1x/models"
                                         << "/v1x/chat/completions"
                                         << "/v1x/api/show";
}

void TestLocalModelClient::requestPathsFollowTheBaseAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, modelsPath);
    QFETCH(QString, chatPath);
    QFETCH(QString, probePath);
    ScriptedModelServer server;
    QVERIFY(server.isListening());
    // One stream is queued for the chat; the model list and the probe use the server's standing
    // replies.
    server.queueStream(SseScript().content("ok").done());
    const LocalModelClient client = clientFor(typed.arg(server.http().port()));

    awaitTask(client.models());
    awaitTask(client.supportsVision(QStringLiteral("m")));
    awaitTask(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));

    const auto requests = server.requests();
    // The three calls are awaited one after another, so the recorded requests come in call order.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].path(), modelsPath);
    QCOMPARE(requests[1].method, QByteArray("POST"));
    QCOMPARE(requests[1].path(), probePath);
    QCOMPARE(requests[2].method, QByteArray("POST"));
    QCOMPARE(requests[2].path(), chatPath);
}

void TestLocalModelClient::everyRequestCarriesItsHeaders_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("authorization"); // empty: no header at all
    QTest::newRow("no key") << "" << QByteArray();
    // A key of only whitespace counts as no key: no Authorization header is sent.
    QTest::newRow("blank key") << " \t\n " << QByteArray();
    QTest::newRow("key") << "sk-local-1" << QByteArray("Bearer sk-local-1");
    QTest::newRow("key with spaces around") << "  sk-local-1\n" << QByteArray("Bearer sk-local-1");
}

void TestLocalModelClient::everyRequestCarriesItsHeaders()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, authorization);
    ScriptedModelServer server;
    server.queueStream(SseScript().content("ok").done());
    // Two streams, consumed in order by the chat and then the completion.
    server.queueStream(SseScript().content("{}").done());
    const LocalModelClient client = clientFor(server.baseURL(), key);

    awaitTask(client.models());
    awaitTask(client.supportsVision(QStringLiteral("m")));
    awaitTask(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));
    awaitTask(client.complete(QStringLiteral("s"), QStringLiteral("u"), {},
                              LocalModelClient::JSONMode::none(), QStringLiteral("m"), 0.3));

    const auto requests = server.requests();
    QCOMPARE(requests.size(), 4);
    // JSON is accepted for the model list and the probe, and an event stream for chat and
    // completion.
    const QList<QByteArray> accepts{"application/json", "application/json", "text/event-stream",
                                    "text/event-stream"};
    for (int i = 0; i < 4; ++i) {
        const auto &r = requests[i];
        QCOMPARE(r.header("Accept"), accepts[i]);
        QCOMPARE(r.hasHeader("Authorization"), !authorization.isEmpty());
        QCOMPARE(r.header("Authorization"), authorization);
        // Only the requests with a body say what it is.
        QCOMPARE(r.header("Content-Type"), i == 0 ? QByteArray() : QByteArray("application/json"));
    }
    QVERIFY(requests[0].body.isEmpty());
    // The probe's body is exactly the model name and nothing more.
    QCOMPARE(QJsonDocument::fromJson(requests[1].body).object(), QJsonObject({{"model", "m"}}));
}

void TestLocalModelClient::modelNameIsTrimmedTheSameWayEverywhere()
{
    // The model check compares the name trimmed of spaces and tabs; what it
    // checked is what goes out.
    QCOMPARE(LocalModelClient::trimmedModelName(QStringLiteral(" \tqwen3 8b \t")),
             QStringLiteral("qwen3 8b"));
    ScriptedModelServer server;
    server.queueStream(SseScript().content("a").done());
    server.queueStream(SseScript().content("b").done());
    const LocalModelClient client = clientFor(server.baseURL());
    // The model name has spaces around it and a tab at the end. Every body must carry the trimmed
    // name, the same one trimmedModelName gives.
    const QString typed = QStringLiteral("  qwen3 8b\t");

    awaitTask(client.supportsVision(typed));
    awaitTask(client.chat(someMessages(), std::nullopt, typed, 0.6));
    awaitTask(client.complete(QStringLiteral("s"), QStringLiteral("u"), {},
                              LocalModelClient::JSONMode::none(), typed, 0.3));

    const auto requests = server.requests();
    QCOMPARE(requests.size(), 3);
    for (const auto &r : requests)
        QCOMPARE(QJsonDocument::fromJson(r.body).object().value("model").toString(),
                 QStringLiteral("qwen3 8b"));
}

void TestLocalModelClient::httpErrorsGiveTheServersMessage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<HttpTestServer::Response>("reply");
    QTest::addColumn<QString>("text");

    // Rules traced below: the server's message is trimmed, whatever shape it comes in, and cut to
    // 240 characters. When no message can be read, the text ends at the status with a full stop.
    const QString base = QStringLiteral("Your local model answered with HTTP ");
    QTest::newRow("400 error object")
        << 400 << ScriptedModelServer::errorReply(400, "response_format not supported")
        << base + "400: response_format not supported";
    QTest::newRow("401 error object") << 401 << ScriptedModelServer::errorReply(401, "  invalid api key \n")
                                      << base + "401: invalid api key";
    QTest::newRow("404 error object")
        << 404 << ScriptedModelServer::errorReply(404, "model not found") << base + "404: model not found";
    // Every server's shape gives its message, never the raw JSON.
    QTest::newRow("400 error text") << 400 << ScriptedModelServer::errorReply(400, "bad request", Shape::Text)
                                    << base + "400: bad request";
    QTest::newRow("503 error text") << 503 << ScriptedModelServer::errorReply(503, "loading", Shape::Text)
                                    << base + "503: loading";
    QTest::newRow("400 top-level error object")
        << 400 << ScriptedModelServer::errorReply(400, "max_tokens is too large", Shape::TopLevel)
        << base + "400: max_tokens is too large";
    QTest::newRow("500 JSON of another shape")
        << 500 << HttpTestServer::Response::json(500, R"({"detail":{"loc":["body"]}})") << base + "500.";
    QTest::newRow("404 error object without a message")
        << 404 << HttpTestServer::Response::json(404, R"({"error":{"code":404}})") << base + "404.";
    QTest::newRow("500 empty body") << 500 << HttpTestServer::Response::full(500, "") << base + "500.";
    // A body of only whitespace reads as no message, just like an empty one.
    QTest::newRow("500 blank body") << 500 << HttpTestServer::Response::full(500, "  \n\t\n")
                                    << base + "500.";
    QTest::newRow("503 long text") << 503 << HttpTestServer::Response::full(503, QByteArray(300, 'x'))
                                   << base + "503: " + QString(240, 'x');
    QTest::newRow("500 not UTF-8") << 500 << HttpTestServer::Response::full(500, "\xff\xfe oops")
                                   << base + "500.";
}

void TestLocalModelClient::httpErrorsGiveTheServersMessage()
{
    QFETCH(int, status);
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(QString, text);
    ScriptedModelServer server;
    server.setModelsReply(reply);
    server.setChatReply(reply);
    const LocalModelClient client = clientFor(server.baseURL());

    // The whole-body check (model list) and the streamed check agree.
    const auto list = failureOf(client.models());
    QVERIFY(list);
    QCOMPARE(list->kind(), LocalModelError::Kind::Http);
    QCOMPARE(list->status(), status);
    QCOMPARE(list->errorDescription(), text);

    const auto chat = failureOf(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));
    QVERIFY(chat);
    QCOMPARE(chat->status(), status);
    QCOMPARE(chat->errorDescription(), text);

    // The completion uses JSON object mode and still reports the same text.
    const auto completion =
        failureOf(client.complete(QStringLiteral("s"), QStringLiteral("u"), {},
                                  LocalModelClient::JSONMode::object(), QStringLiteral("m"), 0.3));
    QVERIFY(completion);
    QCOMPARE(completion->errorDescription(), text);
}

void TestLocalModelClient::toolChoiceRefusalSaysHowToStartTheServer_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::newRow("older vLLM") << Shape::TopLevel;
    QTest::newRow("newer vLLM") << Shape::Object;
}

void TestLocalModelClient::toolChoiceRefusalSaysHowToStartTheServer()
{
    QFETCH(Shape, shape);
    // What vLLM answers to a request with tools when it was started without
    // automatic tool choice.
    ScriptedModelServer server;
    // The server's own message is replaced by advice on starting the server, in both error shapes.
    server.setChatReply(ScriptedModelServer::errorReply(
        400, "\"auto\" tool choice requires --enable-auto-tool-choice and --tool-call-parser to be set",
        shape));
    const LocalModelClient client = clientFor(server.baseURL());
    const QByteArray tools = R"([{"type":"function","function":{"name":"search_closet","parameters":{}}}])";
    const auto error = failureOf(client.chat(someMessages(), tools, QStringLiteral("m"), 0.6));
    QVERIFY(error);
    QCOMPARE(error->status(), 400);
    QCOMPARE(
        error->errorDescription(),
        QStringLiteral("Your local model answered with HTTP 400: the server must be started with tool "
                       "calling turned on (for vLLM: --enable-auto-tool-choice and a --tool-call-parser)."));
    // The tools were asked for, not dropped.
    QCOMPARE(server.lastChatBody().value("tool_choice").toString(), QStringLiteral("auto"));
}

void TestLocalModelClient::streamedErrorBodyIsCutAndKeepsItsMessage()
{
    // 8,190 ASCII bytes, "é" (2 bytes), then "€" (3 bytes) across the
    // 8,193-byte cut, then much more: reading stops at the cut, and the
    // half-read "€" is dropped instead of losing the whole message.
    const QByteArray body = QByteArray(8190, 'a') + "\xc3\xa9" + "\xe2\x82\xac" + QByteArray(100'000, 'b');
    ScriptedModelServer server;
    server.setChatReply(
        HttpTestServer::Response::streamed(503, {{body.left(4000), 0}, {body.mid(4000), 0}}, "text/plain"));
    const LocalModelClient client = clientFor(server.baseURL());
    const auto error = failureOf(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));
    QVERIFY(error);
    QCOMPARE(error->status(), 503);
    QCOMPARE(error->detail(), QString(8190, 'a') + QStringLiteral("é"));
    // The description cuts the kept detail further, to its first 240 characters.
    QCOMPARE(error->errorDescription(),
             QStringLiteral("Your local model answered with HTTP 503: ") + QString(240, 'a'));
}

void TestLocalModelClient::failureWhileReadingTheErrorBodyIsThatFailure_data()
{
    QTest::addColumn<HttpTestServer::Response>("reply");
    QTest::addColumn<QString>("text"); // the start of the error text
    using R = HttpTestServer::Response;
    // The second chunk comes 5 s later, far past the 200 ms waits, so the read ends as a time-out.
    QTest::newRow("falls silent") << R::streamed(503, {{"over", 0}, {"loaded", 5'000}}, "text/plain")
                                  << "Couldn't reach your local model \u2014 it took too long to answer.";
    // Closing mid-body gives a reach failure; only its common start is checked.
    QTest::newRow("drops the connection")
        << R::streamed(503, {{"over", 0}, {"loaded", 50}}, "text/plain").withCloseMidStream()
        << "Couldn't reach your local model \u2014 ";
    // A 50 ms gap is within the waits, so the whole body "over" + "loaded" is read and reported as
    // the message.
    QTest::newRow("whole body") << R::streamed(503, {{"over", 0}, {"loaded", 50}}, "text/plain")
                                << "Your local model answered with HTTP 503: overloaded";
}

void TestLocalModelClient::failureWhileReadingTheErrorBodyIsThatFailure()
{
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(QString, text);
    // Four waits of 200 ms each for this test, far shorter than the 5 s the "falls silent" row
    // pauses.
    LocalModelClient::ScopedTimeouts shortWaits({200ms, 200ms, 200ms, 200ms});
    ScriptedModelServer server;
    server.setChatReply(reply);
    const auto error =
        failureOf(clientFor(server.baseURL()).chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));
    QVERIFY(error);
    // startsWith is used because the end of the text depends on how the connection failed. The
    // full text is printed when the check fails.
    QVERIFY2(error->errorDescription().startsWith(text), qPrintable(error->errorDescription()));
}

void TestLocalModelClient::refusedPortSaysNoServerIsRunning()
{
    // Nothing listens on this port, so each connection is refused.
    const LocalModelClient client = clientFor(QStringLiteral("http://127.0.0.1:%1/v1").arg(closedPort()));
    const QString text =
        QStringLiteral("Couldn't reach your local model \u2014 no server is running at that address.");

    const auto list = failureOf(client.models());
    QVERIFY(list);
    QCOMPARE(list->kind(), LocalModelError::Kind::Offline);
    QCOMPARE(list->errorDescription(), text);
    const auto chat = failureOf(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));
    QVERIFY(chat);
    QCOMPARE(chat->errorDescription(), text);
    // The probe never fails: no server means no answer.
    QCOMPARE(awaitTask(client.supportsVision(QStringLiteral("m"))), std::nullopt);
}

void TestLocalModelClient::silentServerTimesOutWithItsOwnText()
{
    LocalModelClient::ScopedTimeouts shortWaits({200ms, 200ms, 200ms, 200ms});
    ScriptedModelServer server;
    // Silent replies accept the request but never answer.
    server.setModelsReply(HttpTestServer::Response::silent());
    server.setChatReply(HttpTestServer::Response::silent());
    // Headers arrive, then the stream falls silent.
    server.queueStream(SseScript().content("partial").pause(5'000).content("never").done());
    const LocalModelClient client = clientFor(server.baseURL());
    const QString text = QStringLiteral("Couldn't reach your local model \u2014 it took too long to answer.");

    const auto list = failureOf(client.models());
    QVERIFY(list);
    QCOMPARE(list->errorDescription(), text);

    QStringList pieces;
    // The callback receives each streamed piece. "partial" arrives before the 5 s pause outlasts
    // the 200 ms wait, so the piece is delivered and then the same time-out text follows.
    const auto midStream = failureOf(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6,
                                                 [&](const QString &p, bool) { pieces << p; }));
    QVERIFY(midStream);
    QCOMPARE(midStream->errorDescription(), text);
    QCOMPARE(pieces, QStringList{"partial"});

    // A chat that gets nothing back at all gives the same time-out text as a stream that stalls.
    const auto chat = failureOf(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));
    QVERIFY(chat);
    QCOMPARE(chat->errorDescription(), text);
}

void TestLocalModelClient::idleTimeOutCountsSilenceNotTotalTime()
{
    LocalModelClient::ScopedTimeouts waits({400ms, 400ms, 400ms, 400ms});
    ScriptedModelServer server;
    // The model list waits 150 ms before its first byte, under the 400 ms wait, so it still
    // succeeds.
    server.setModelsReply(ScriptedModelServer::jsonReply({{"data", QJsonArray{QJsonObject{{"id", "m"}}}}})
                              .withFirstByteDelay(150));
    // Five pauses of 150 ms: longer than the time-out in total, never in one go.
    SseScript script;
    for (int i = 0; i < 5; ++i)
        script.pause(150).content(QString::number(i));
    server.queueStream(script.done());
    const LocalModelClient client = clientFor(server.baseURL());

    QCOMPARE(awaitTask(client.models()).size(), 1);
    const auto reply = awaitTask(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));
    // Each of the five pauses ends with a piece "0" to "4", and together they form the whole
    // answer.
    QCOMPARE(reply.answer, QStringLiteral("01234"));
}

// A stream that trickles bytes the reader has no use for goes idle all the
// same; one that trickles tokens does not, however long it takes.
void TestLocalModelClient::onlyWhatTheReaderCanUseKeepsAStreamAlive_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("trickle"); // one line, sent every 100 ms
    QTest::addColumn<bool>("timesOut");
    QTest::newRow("comments in a chat") << "chat" << QByteArray(": ping") << true;
    QTest::newRow("blank lines in a chat") << "chat" << QByteArray() << true;
    // This event carries no content in its delta, so it gives the reader nothing.
    QTest::newRow("an ignored member in a chat")
        << "chat" << QByteArray(R"(data: {"x":"y","choices":[{"delta":{}}]})") << true;
    QTest::newRow("comments in a completion") << "complete" << QByteArray(": ping") << true;
    QTest::newRow("tokens in a chat")
        << "chat" << QByteArray(R"(data: {"choices":[{"delta":{"content":"."}}]})") << false;
    QTest::newRow("tokens in a completion")
        << "complete" << QByteArray(R"(data: {"choices":[{"delta":{"content":"."}}]})") << false;
}

void TestLocalModelClient::onlyWhatTheReaderCanUseKeepsAStreamAlive()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, trickle);
    QFETCH(bool, timesOut);
    LocalModelClient::ScopedTimeouts waits({400ms, 400ms, 400ms, 400ms});
    ScriptedModelServer server;
    // Twelve lines 100 ms apart: three times the time-out in all.
    SseScript script;
    // "a" comes first, then twelve trickled lines, then "b". When each line is a token ".", the
    // answer is "a" + 12 dots + "b".
    script.content(QStringLiteral("a"));
    for (int i = 0; i < 12; ++i)
        script.pause(100).line(trickle);
    server.queueStream(script.content(QStringLiteral("b")).done());
    const LocalModelClient client = clientFor(server.baseURL());

    std::optional<LocalModelError> failure;
    QString answer;
    try {
        if (request == QLatin1String("chat")) {
            answer = awaitTask(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6)).answer;
        } else {
            answer = awaitTask(client.complete(QStringLiteral("s"), QStringLiteral("u"), {},
                                               LocalModelClient::JSONMode::none(), QStringLiteral("m"), 0.6));
        }
    } catch (const LocalModelError &e) {
        failure = e;
    }
    // Whether the request failed must match the row; a failure must be a time-out and nothing
    // else.
    QCOMPARE(failure.has_value(), timesOut);
    if (failure)
        QCOMPARE(failure->errorDescription(),
                 QStringLiteral("Couldn't reach your local model \u2014 it took too long to answer."));
    else
        QCOMPARE(answer, QStringLiteral("a............b"));
}

void TestLocalModelClient::cancellationStaysACancellation()
{
    // Long time-outs: only the token can end these waits.
    ScriptedModelServer server;
    server.setModelsReply(HttpTestServer::Response::silent());
    server.setShowReply(HttpTestServer::Response::silent());
    server.queueStream(SseScript().content("a").pause(10'000).content("b").done());
    const LocalModelClient client = clientFor(server.baseURL());

    // Each call is cancelled while it waits: once the server holds its
    // request, or for the stream once its first piece has come.
    const auto cancelledAfter = [&server](auto makeTask, bool atRequest) {
        CancelSource source;
        const QMetaObject::Connection arrived =
            QObject::connect(&server.http(), &HttpTestServer::requestReceived, [&source, atRequest] {
                if (atRequest)
                    source.cancel();
            });
        const auto cancelSoon = [source] { QTimer::singleShot(0, [source]() mutable { source.cancel(); }); };
        bool cancelled = false;
        try {
            // The 5000 passed here is much shorter than the 10 s stream pause, and the silent
            // replies never answer. Other failures are swallowed and count as not cancelled.
            awaitTask(makeTask(source.token(), cancelSoon), 5000);
        } catch (const Cancelled &) {
            cancelled = true;
        } catch (...) {
        }
        // The connection captures source by reference, so it must go before source leaves scope,
        // or a later request would cancel a destroyed object.
        QObject::disconnect(arrived);
        return cancelled;
    };
    QVERIFY(cancelledAfter([&](CancelToken t, auto) { return client.models(t); }, true));
    QVERIFY(cancelledAfter([&](CancelToken t, auto) { return client.supportsVision(QStringLiteral("m"), t); },
                           true));
    QStringList pieces;
    QVERIFY(cancelledAfter(
        [&](CancelToken t, auto cancelSoon) {
            return client.chat(
                someMessages(), std::nullopt, QStringLiteral("m"), 0.6,
                [&pieces, cancelSoon](const QString &p, bool) {
                    pieces << p;
                    cancelSoon();
                },
                t);
        },
        false));
    // The stream was cancelled after its first piece, so "b" never arrived.
    QCOMPARE(pieces, QStringList{"a"});

    // A token that already fired sends nothing.
    CancelSource done;
    done.cancel();
    server.clearRequests();
    // With the token already cancelled, the call throws before any request leaves, which the empty
    // request log confirms.
    QVERIFY_THROWS_EXCEPTION(Cancelled, awaitTask(client.models(done.token())));
    QCOMPARE(server.requests().size(), 0);
}

void TestLocalModelClient::redirectsStayOnTheSameOrigin()
{
    ScriptedModelServer elsewhere;
    elsewhere.setModels({"stolen"});
    elsewhere.queueStream(SseScript().content("stolen").done());
    ScriptedModelServer server;
    server.setModels({"qwen"});
    server.queueStream(SseScript().content("home").done());
    // Same-origin redirects: /moved paths point to the real /v1 paths on this server. The 307
    // keeps the POST a POST.
    server.http().route("GET", "/moved/models", HttpTestServer::Response::redirect("/v1/models", 307));
    server.http().route("POST", "/moved/chat/completions",
                        HttpTestServer::Response::redirect("/v1/chat/completions", 307));
    const QByteArray away = elsewhere.baseURL().toUtf8();
    // Cross-origin redirects: /away paths point to the other server, which is on another port.
    server.http().route("GET", "/away/models", HttpTestServer::Response::redirect(away + "/models", 302));
    server.http().route("POST", "/away/chat/completions",
                        HttpTestServer::Response::redirect(away + "/chat/completions", 307));

    // Within the server: followed, key and all.
    const LocalModelClient moved = clientFor(server.baseURL("/moved"), "sk-1");
    const auto models = awaitTask(moved.models());
    QCOMPARE(models.size(), 1);
    QCOMPARE(models[0].id, QStringLiteral("qwen"));
    // The key is still sent after the redirect within the same server.
    QCOMPARE(server.requests().last().header("Authorization"), QByteArray("Bearer sk-1"));
    QCOMPARE(awaitTask(moved.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6)).answer,
             QStringLiteral("home"));
    QCOMPARE(server.requests().last().path(), QStringLiteral("/v1/chat/completions"));
    QCOMPARE(server.requests().last().header("Authorization"), QByteArray("Bearer sk-1"));

    // To another origin (another port): not followed, so neither the key nor
    // the conversation leaves; the redirect reads as the status it is.
    const LocalModelClient sent = clientFor(server.baseURL("/away"), "sk-1");
    auto error = failureOf(sent.models());
    QVERIFY(error);
    QCOMPARE(error->errorDescription(), QStringLiteral("Your local model answered with HTTP 302."));
    error = failureOf(sent.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.6));
    QVERIFY(error);
    QCOMPARE(error->errorDescription(), QStringLiteral("Your local model answered with HTTP 307."));
    // The other server saw no request at all.
    QCOMPARE(elsewhere.requests().size(), 0);
}

void TestLocalModelClient::modelListsOfBothShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ids");

    // Ids are sorted with letter case ignored.
    QTest::newRow("data with id") << QByteArray(R"({"object":"list","data":[{"id":"b"},{"id":"a"}]})")
                                  << QStringList{"a", "b"};
    QTest::newRow("models with name") << QByteArray(R"({"models":[{"name":"llava:7b"},{"name":"gemma3"}]})")
                                      << QStringList{"gemma3", "llava:7b"};
    QTest::newRow("letter case ignored")
        << QByteArray(R"({"data":[{"id":"Beta"},{"id":"alpha"},{"id":"Gamma"}]})")
        << QStringList{"alpha", "Beta", "Gamma"};
    // An entry's id is used before its name, and a non-string id like 7 counts as neither, so the
    // entry is left out.
    QTest::newRow("id before name, entries without either left out")
        << QByteArray(R"({"data":[{"id":"x","name":"y"},{"object":"model"},{"name":"n"},{"id":7}]})")
        << QStringList{"n", "x"};
    QTest::newRow("empty id counts") << QByteArray(R"({"data":[{"id":"m"},{"id":""}]})")
                                     << QStringList{"", "m"};
    QTest::newRow("equal ids keep the server's order, duplicates stay")
        << QByteArray(R"({"data":[{"id":"qwen"},{"id":"Qwen"},{"id":"alpha"},{"id":"QWEN"},{"id":"qwen"}]})")
        << QStringList{"alpha", "qwen", "Qwen", "QWEN", "qwen"};
    QTest::newRow("data not a list falls back to models")
        << QByteArray(R"({"data":null,"models":[{"name":"m"}]})") << QStringList{"m"};
    // A data list holding a non-object is rejected as a whole, and the models list is used
    // instead.
    QTest::newRow("data list with a non-object falls back")
        << QByteArray(R"({"data":[{"id":"a"},"b"],"models":[{"name":"c"}]})") << QStringList{"c"};
    QTest::newRow("neither list") << QByteArray(R"({"object":"list"})") << QStringList{};
}

void TestLocalModelClient::modelListsOfBothShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ids);
    ScriptedModelServer server;
    server.setModelsReply(HttpTestServer::Response::json(200, body));
    QStringList got;
    for (const auto &m : awaitTask(clientFor(server.baseURL()).models()))
        got << m.id;
    QCOMPARE(got, ids);
}

void TestLocalModelClient::visionFlagRules_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<std::optional<bool>>("vision");
    QTest::newRow("vision true") << QByteArray(R"({"vision":true})") << std::optional<bool>(true);
    QTest::newRow("vision false beats capabilities")
        << QByteArray(R"({"vision":false,"capabilities":["vision"]})") << std::optional<bool>(false);
    QTest::newRow("vision not a Boolean does not decide")
        << QByteArray(R"({"vision":"yes","capabilities":["vision"]})") << std::optional<bool>(true);
    QTest::newRow("modalities with image")
        << QByteArray(R"({"input_modalities":["text","image"]})") << std::optional<bool>(true);
    QTest::newRow("modalities text only")
        << QByteArray(R"({"input_modalities":["text"]})") << std::optional<bool>(false);
    QTest::newRow("modalities case-sensitive")
        << QByteArray(R"({"input_modalities":["Image"]})") << std::optional<bool>(false);
    QTest::newRow("modalities not texts, capabilities decide")
        << QByteArray(R"({"input_modalities":[1],"capabilities":["completion","vision"]})")
        << std::optional<bool>(true);
    QTest::newRow("capabilities without vision")
        << QByteArray(R"({"capabilities":["completion"]})") << std::optional<bool>(false);
    QTest::newRow("nothing said") << QByteArray(R"({"id":"m"})") << std::optional<bool>();
}

void TestLocalModelClient::visionFlagRules()
{
    QFETCH(QByteArray, entry);
    QFETCH(std::optional<bool>, vision);
    // Order of the rules traced by the rows: a Boolean "vision" decides first. Then
    // "input_modalities", if all strings, decides by whether it holds exactly "image". Then
    // "capabilities" decides by whether it contains "vision". With none of these the result is no
    // answer.
    QCOMPARE(LocalModelClient::visionFlag(QJsonDocument::fromJson(entry).object()), vision);

    // The list carries the same flag for its entry.
    ScriptedModelServer server;
    // The same entry, given an id, so that the model list includes it.
    QJsonObject withId = QJsonDocument::fromJson(entry).object();
    withId.insert("id", "m");
    server.setModelEntries({withId});
    const auto models = awaitTask(clientFor(server.baseURL()).models());
    QCOMPARE(models.size(), 1);
    QCOMPARE(models[0].vision, vision);
}

void TestLocalModelClient::probeAnswersOrGivesNone_data()
{
    QTest::addColumn<HttpTestServer::Response>("reply");
    QTest::addColumn<std::optional<bool>>("vision");
    using R = HttpTestServer::Response;
    // Only a 200 reply whose JSON has a capabilities list of strings gives an answer. Every other
    // case, including errors and silence, gives none rather than a failure.
    QTest::newRow("completion and vision")
        << R::json(200, R"({"capabilities":["completion","vision"]})") << std::optional<bool>(true);
    QTest::newRow("completion only") << R::json(200, R"({"capabilities":["completion"]})")
                                     << std::optional<bool>(false);
    QTest::newRow("no capabilities") << R::json(200, R"({"model_info":{}})") << std::optional<bool>();
    QTest::newRow("capabilities not texts")
        << R::json(200, R"({"capabilities":[true]})") << std::optional<bool>();
    QTest::newRow("not JSON") << R::full(200, "vision") << std::optional<bool>();
    QTest::newRow("201 is not 200") << R::json(201, R"({"capabilities":["vision"]})")
                                    << std::optional<bool>();
    QTest::newRow("404") << R::json(404, R"({"capabilities":["vision"]})") << std::optional<bool>();
    QTest::newRow("500") << ScriptedModelServer::errorReply(500, "boom") << std::optional<bool>();
    QTest::newRow("silent") << R::silent() << std::optional<bool>();
}

void TestLocalModelClient::probeAnswersOrGivesNone()
{
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(std::optional<bool>, vision);
    // Short waits so the silent row ends after 200 ms with no answer.
    LocalModelClient::ScopedTimeouts shortWaits({200ms, 200ms, 200ms, 200ms});
    ScriptedModelServer server;
    server.setShowReply(reply);
    QCOMPARE(awaitTask(clientFor(server.baseURL()).supportsVision(QStringLiteral("llava"))), vision);
}

void TestLocalModelClient::errorTexts()
{
    QCOMPARE(LocalModelError::offline("x").errorDescription(),
             QStringLiteral("Couldn't reach your local model \u2014 x"));
    QCOMPARE(LocalModelError::badJSON("not JSON").errorDescription(),
             QStringLiteral("Your local model's reply wasn't in the expected format \u2014 not JSON"));
    QCOMPARE(LocalModelError::badAddress().errorDescription(),
             QStringLiteral("The server address must start with http:// or https://."));
    QCOMPARE(LocalModelError::noContent().errorDescription(),
             QStringLiteral("Your local model sent back an empty reply."));
    // The 240 characters are whole characters: an emoji is never cut in half.
    const QString emoji = QStringLiteral("\U0001F457");
    // 239 letters and two emoji: the cut at 240 characters keeps one whole emoji, though each
    // emoji takes two UTF-16 units.
    const QString message = QString(239, 'a') + emoji + emoji;
    QCOMPARE(LocalModelError::http(418, message).errorDescription(),
             QStringLiteral("Your local model answered with HTTP 418: ") + QString(239, 'a') + emoji);
    // what() holds the same text as the description, in UTF-8.
    QCOMPARE(QString::fromUtf8(LocalModelError::noContent().what()),
             LocalModelError::noContent().errorDescription());

    // A top-level list or a body that is not JSON is not a model list.
    ScriptedModelServer server;
    // Valid JSON whose top level is a list is reported with the same "not JSON" text as a body
    // that does not parse.
    server.setModelsReply(HttpTestServer::Response::json(200, R"([{"id":"m"}])"));
    auto error = failureOf(clientFor(server.baseURL()).models());
    QVERIFY(error);
    QCOMPARE(error->errorDescription(),
             QStringLiteral("Your local model's reply wasn't in the expected format \u2014 not JSON"));
    server.setModelsReply(HttpTestServer::Response::full(200, "<html>LM Studio</html>"));
    error = failureOf(clientFor(server.baseURL()).models());
    QVERIFY(error);
    QCOMPARE(error->kind(), LocalModelError::Kind::BadJSON);
}

void TestLocalModelClient::logQuotesAreClipped()
{
    // clipForLog keeps 800 characters and clipBodyForLog keeps 1200. Both count emoji as one
    // character each, and a body that is not valid UTF-8 clips to an empty string.
    QCOMPARE(clipForLog(QString(1000, 'a')), QString(800, 'a'));
    QCOMPARE(clipForLog(QStringLiteral("short")), QStringLiteral("short"));
    const QString emoji = QStringLiteral("\U0001F457");
    QString emojis;
    for (int i = 0; i < 1500; ++i)
        emojis += emoji;
    QCOMPARE(characterCount(clipForLog(emojis)), 800);
    QCOMPARE(clipBodyForLog(QByteArray(2000, 'b')), QString(1200, 'b'));
    QCOMPARE(clipBodyForLog(QByteArray("{\"a\":\"\xff\"}")), QString());
    QCOMPARE(characterCount(clipBodyForLog(emojis.toUtf8())), 1200);
}

void TestLocalModelClient::runawayRepliesStopAtTheCap_data()
{
    using R = HttpTestServer::Response;
    QTest::addColumn<QString>("request");
    QTest::addColumn<R>("reply");
    QTest::addColumn<QString>("error"); // empty: the request gives none
    QTest::addColumn<qint64>("cap");
    // Caps taken from the client itself: one for a single event line and one for a whole body.
    const qint64 lineCap = LocalModelClient::maxEventLineBytes;
    const qint64 bodyCap = LocalModelClient::maxBodyBytes;

    const QByteArray filler(64 * 1024, 'x');
    // A reply that opens an event line and then sends filler forever, so the line never ends and
    // only the line cap can stop it.
    const R endlessLine =
        R::endless(200, "data: {\"choices\":[{\"delta\":{\"content\":\"", filler, "text/event-stream");
    const QString tooLarge = QStringLiteral("Your local model sent back a reply too large to read.");
    QTest::newRow("one endless event line in a chat") << "chat" << endlessLine << tooLarge << lineCap;
    QTest::newRow("one endless event line in a completion")
        << "complete" << endlessLine << tooLarge << lineCap;
    QTest::newRow("an endless model list")
        << "models"
        << R::endless(200, "{\"data\":[", QByteArray("{\"id\":\"m\"},").repeated(4096), "application/json")
        << tooLarge << bodyCap;
    QTest::newRow("an endless error body of the model list")
        << "models" << R::endless(500, "{\"error\":\"", filler, "application/json") << tooLarge << bodyCap;
    // The probe reports no answer rather than an error, but its reading must still stop at the
    // body cap.
    QTest::newRow("an endless probe body")
        << "probe"
        << R::endless(200, "{\"capabilities\":[", QByteArray("\"vision\",").repeated(4096),
                      "application/json")
        << QString() << bodyCap;
}

void TestLocalModelClient::runawayRepliesStopAtTheCap()
{
    QFETCH(QString, request);
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(QString, error);
    QFETCH(qint64, cap);
    // The server floods from a thread of its own. Should the client read on
    // past its caps, the server still stops at this much, which the memory
    // check below would see.
    constexpr qint64 floodLimit = 256 * 1024 * 1024;
    // Runs the server on its own thread, and each run call executes its function on that thread,
    // so server settings and counters are touched only there.
    ModelServerThread server;
    server.run([&](ScriptedModelServer &s) {
        s.http().setEndlessLimit(floodLimit);
        if (request == QLatin1String("models"))
            s.setModelsReply(reply);
        else if (request == QLatin1String("probe"))
            s.setShowReply(reply);
        else
            s.setChatReply(reply);
    });
    const LocalModelClient client = clientFor(server.baseURL());

    // Resident size before the request, then the peak is reset so that VmHWM afterwards measures
    // the peak reached during the request.
    const qint64 before = statusBytes("VmRSS");
    QVERIFY(before > 0);
    QVERIFY2(resetPeakMemory(), "cannot reset the peak of resident memory");
    std::optional<LocalModelError> failure;
    if (request == QLatin1String("models")) {
        failure = failureOf(client.models());
    } else if (request == QLatin1String("probe")) {
        QCOMPARE(awaitTask(client.supportsVision(QStringLiteral("llava"))), std::optional<bool>());
    } else if (request == QLatin1String("chat")) {
        failure = failureOf(client.chat(someMessages(), std::nullopt, QStringLiteral("m"), 0.2));
    } else {
        failure = failureOf(client.complete(QStringLiteral("s"), QStringLiteral("u"), {},
                                            LocalModelClient::JSONMode::none(), QStringLiteral("m"), 0.2));
    }
    // How far the peak rose above the starting resident size while the request ran.
    const qint64 grown = statusBytes("VmHWM") - before;
    QCOMPARE(failure ? failure->errorDescription() : QString(), error);

    qint64 sent = 0;
    // The byte count is read on the server's thread.
    server.run([&](ScriptedModelServer &s) { sent = s.http().endlessBytesWritten(); });
    // The server got past the cap, and not much further: the cap, Qt's
    // bounded read-ahead and the connection's own buffers.
    constexpr qint64 slack = 16 * 1024 * 1024;
    // For a cap C, the server must have sent more than C, which shows that reading went as far as
    // the cap. It must also have sent less than C plus 32 MiB, which shows that the client stopped
    // near it rather than reading on to the flood limit.
    QVERIFY2(sent > cap && sent < cap + 2 * slack, qPrintable(QStringLiteral("sent %1 MiB").arg(sent >> 20)));
    // What the client held stayed near the cap: the cap itself with a
    // growing buffer's spare room, and the read-ahead.
    QVERIFY2(grown < 2 * cap + slack, qPrintable(QStringLiteral("peak grew %1 MiB").arg(grown >> 20)));
}

QTEST_GUILESS_MAIN(TestLocalModelClient)
#include "tst_localmodelclient.moc"
