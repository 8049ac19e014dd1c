/*
 * Exercises a loopback HTTP server through Qt's own client: each test starts its own
 * HttpTestServer, registers routes or a fallback that map a method and path to a scripted
 * Response, sends requests through the shared manager and checks status, headers and body as the
 * client receives them, along with what the server recorded. Replies come from get(), which hands
 * ownership to the caller and turns off redirect following. Every wait goes through waitFinished
 * or QTest::qWaitFor, so the event loop keeps running while the server answers. The timed cases
 * check only that a delay was at least as long as scripted.
 */
#include "httptestserver.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <memory>

// The loopback server other tests build on: routing, recording and each
// kind of scripted answer, checked through Qt's own HTTP client.
class TestHttpTestServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answersRoutesAndRecordsRequests();
    void unroutedRequestsGetFallbackOr404();
    void redirectAndBinaryBodiesArriveUnchanged();
    void streamedChunksArriveAsTheyAreWritten();
    void slowFirstByteDelaysTheHeaders();
    void silentAnswerNeverFinishes();
    void closeMidStreamEndsWithAnError();

private:
    // Returns the reply owned by the caller. Redirect following is set to manual, so a 301 reaches
    // the test with its own status and Location header instead of being followed to /new.
    std::unique_ptr<QNetworkReply> get(const QUrl &url);
    // One manager shared by every test; each test's requests to its own server go through it.
    QNetworkAccessManager m_nam;
};

std::unique_ptr<QNetworkReply> TestHttpTestServer::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return std::unique_ptr<QNetworkReply>(m_nam.get(request));
}

// Spins the event loop until the reply finishes or ms elapses. A false result means it timed out,
// which the silent-answer test expects after 300 ms.
static bool waitFinished(QNetworkReply *reply, int ms = 5000)
{
    return QTest::qWaitFor([reply] { return reply->isFinished(); }, ms);
}

void TestHttpTestServer::answersRoutesAndRecordsRequests()
{
    HttpTestServer server;
    QVERIFY(server.isListening());
    // Header lookup on the recorded request ignores case: the client sends X-Token and the handler
    // reads x-token. The answer echoes the body and that header back.
    server.route("POST", "/echo", [](const HttpTestServer::Request &r) {
        return HttpTestServer::Response::full(201, "got " + r.body).withHeader("X-Seen", r.header("x-token"));
    });
    // Routes are keyed by method as well as path, so this GET on /echo does not replace the POST
    // handler.
    server.route("GET", "/echo", HttpTestServer::Response::full(200, "get"));

    QNetworkRequest request(server.url(QStringLiteral("/echo?a=1&b=two")));
    request.setRawHeader("X-Token", "abc");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(m_nam.post(request, QByteArray("{\"k\":1}")));
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    QCOMPARE(reply->readAll(), QByteArray("got {\"k\":1}"));
    QCOMPARE(reply->rawHeader("X-Seen"), QByteArray("abc"));

    auto second = get(server.url(QStringLiteral("/echo")));
    QVERIFY(waitFinished(second.get()));
    QCOMPARE(second->readAll(), QByteArray("get"));

    // Requests are recorded in arrival order. target keeps the raw query string, while path()
    // drops it and query() parses it.
    const auto requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].target, QByteArray("/echo?a=1&b=two"));
    QCOMPARE(requests[0].path(), QStringLiteral("/echo"));
    QCOMPARE(requests[0].query().queryItemValue(QStringLiteral("b")), QStringLiteral("two"));
    QCOMPARE(requests[0].header("content-type"), QByteArray("application/json"));
    QVERIFY(requests[0].hasHeader("X-TOKEN"));
    QVERIFY(!requests[0].hasHeader("Authorization"));
    QCOMPARE(requests[0].body, QByteArray("{\"k\":1}"));
    QCOMPARE(server.lastRequest().method, QByteArray("GET"));
}

void TestHttpTestServer::unroutedRequestsGetFallbackOr404()
{
    HttpTestServer server;
    // With no route and no fallback set, the server answers 404.
    auto missing = get(server.url(QStringLiteral("/nowhere")));
    QVERIFY(waitFinished(missing.get()));
    QCOMPARE(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

    // The fallback answers any path no route matches, here by echoing the path back.
    server.setFallback([](const HttpTestServer::Request &r) {
        return HttpTestServer::Response::full(200, r.path().toUtf8());
    });
    auto caught = get(server.url(QStringLiteral("/any/where")));
    QVERIFY(waitFinished(caught.get()));
    QCOMPARE(caught->readAll(), QByteArray("/any/where"));
}

void TestHttpTestServer::redirectAndBinaryBodiesArriveUnchanged()
{
    HttpTestServer server;
    QByteArray binary;
    // Steps of 7 modulo 256 reach every byte value, zero included, over 300,000 bytes, so any text
    // handling or truncation in the body path shows up as a mismatch.
    for (int i = 0; i < 300'000; ++i)
        binary.append(char(i * 7 % 256));
    server.route("GET", "/old", HttpTestServer::Response::redirect("/new", 301));
    server.route("GET", "/new", HttpTestServer::Response::full(200, binary, "image/png"));

    auto moved = get(server.url(QStringLiteral("/old")));
    QVERIFY(waitFinished(moved.get()));
    QCOMPARE(moved->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 301);
    QCOMPARE(moved->rawHeader("Location"), QByteArray("/new"));

    auto image = get(server.url(QStringLiteral("/new")));
    QVERIFY(waitFinished(image.get()));
    QCOMPARE(image->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
    QCOMPARE(image->readAll(), binary);
}

void TestHttpTestServer::streamedChunksArriveAsTheyAreWritten()
{
    HttpTestServer server;
    // Each chunk pairs its bytes with a delay in ms before it is written. The empty chunk must not
    // end the stream, since the third chunk is still expected after it.
    server.route("GET", "/sse",
                 HttpTestServer::Response::streamed(
                     200, {{"data: one\n\n", 0}, {"data: two\n\n", 150}, {"", 0}, {"data: three\n\n", 0}},
                     "text/event-stream"));
    auto reply = get(server.url(QStringLiteral("/sse")));
    // The first chunk is readable while the server still holds back the rest.
    QVERIFY(QTest::qWaitFor([&] { return reply->bytesAvailable() > 0; }, 5000));
    // The 150 ms hold before the second chunk keeps the reply open at this point.
    QVERIFY(!reply->isFinished());
    QCOMPARE(reply->readAll(), QByteArray("data: one\n\n"));
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("data: two\n\ndata: three\n\n"));
}

void TestHttpTestServer::slowFirstByteDelaysTheHeaders()
{
    constexpr qint64 delayMs = 200;
    HttpTestServer server;
    // Registered with "*" as its method, the route still answers this GET.
    server.route("*", "/slow", HttpTestServer::Response::full(200, "late").withFirstByteDelay(delayMs));
    // Timed from the request's arrival to the headers': a busy machine can
    // only make that longer.
    QElapsedTimer sinceRequest;
    // Stays -1 until the first metaDataChanged, so later header updates cannot overwrite the first
    // arrival time.
    qint64 headersAfterMs = -1;
    connect(&server, &HttpTestServer::requestReceived, this, [&] { sinceRequest.start(); });
    auto reply = get(server.url(QStringLiteral("/slow")));
    connect(reply.get(), &QNetworkReply::metaDataChanged, this, [&] {
        if (headersAfterMs < 0)
            headersAfterMs = sinceRequest.elapsed();
    });
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->readAll(), QByteArray("late"));
    QVERIFY2(headersAfterMs >= delayMs,
             qPrintable(QStringLiteral("headers after %1 ms").arg(headersAfterMs)));
}

void TestHttpTestServer::silentAnswerNeverFinishes()
{
    HttpTestServer server;
    server.route("GET", "/silent", HttpTestServer::Response::silent());
    auto reply = get(server.url(QStringLiteral("/silent")));
    // Waiting until the request reaches the server means the 300 ms below measures silence, not
    // connection setup.
    QVERIFY(server.waitForRequests(1));
    QVERIFY(!waitFinished(reply.get(), 300));
    // No status attribute means no response headers ever arrived.
    QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    // Ends the reply, which would otherwise stay pending.
    reply->abort();
}

void TestHttpTestServer::closeMidStreamEndsWithAnError()
{
    HttpTestServer server;
    // The server closes the connection after part of the stream, so the client reports
    // RemoteHostClosedError rather than a clean finish.
    server.route("GET", "/cut",
                 HttpTestServer::Response::streamed(200, {{"data: a\n\n", 0}, {"data: b\n\n", 50}},
                                                    "text/event-stream")
                     .withCloseMidStream());
    auto reply = get(server.url(QStringLiteral("/cut")));
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
}

QTEST_GUILESS_MAIN(TestHttpTestServer)
#include "tst_httptestserver.moc"
