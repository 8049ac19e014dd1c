/*
 * Tests what the web readers accept: truncated bodies must fail with a TransportError instead of
 * giving a partial page. Image addresses taken from a page are downloaded only when they lead back
 * to the page's own host. A redirect is refused when its connection lands on loopback, and
 * cancelling ends a transfer that is still waiting. Each test starts its own fixture servers,
 * drives LinkReader or WebFetch through awaitTask, and then checks the requests those servers
 * recorded. Tests that override name lookups with HttpTransfer::setTestResolves undo the override
 * through a scope guard, so later tests resolve names normally.
 */
#include "base/httptransfer.h"
#include "model/imagestore.h"
#include "readers/linkreader.h"
#include "readers/readerfailure.h"
#include "readers/transporterror.h"
#include "readers/webfetch.h"
#include "webfixtureserver.h"

#include <QTemporaryDir>
#include <QTest>

using testsupport::awaitTask;

// What the web reads trust: only whole bodies, and only the user's own host
// in the private network, checked on the address actually connected.
class TestWebFetch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cutBodiesAreFailures_data();
    void cutBodiesAreFailures();
    void photosAPageNamesStayOutOfThePrivateNetwork_data();
    void photosAPageNamesStayOutOfThePrivateNetwork();
    void aNameThatResolvesPrivatelyIsRefusedOnRedirect();
    void cancellingEndsTheTransferAtOnce();

private:
    // Shared scratch directory; each data row of the photo test stores into a subdirectory named
    // after its data tag, so rows never see each other's downloaded files.
    QTemporaryDir m_dir;
};

void TestWebFetch::cutBodiesAreFailures_data()
{
    using R = HttpTestServer::Response;
    QTest::addColumn<R>("reply");
    // True when the reply delivers its whole body, so the read must succeed; false when the reply
    // is cut, so it must throw.
    QTest::addColumn<bool>("whole");
    // The title sits at the very start of the body, well inside what arrives even when the rest is
    // cut, so a failing row fails on truncation and not on a missing title.
    const QByteArray half = "<html><head><title>Linen shirt</title></head><body>" + QByteArray(4000, 'a');
    // The second chunk carries a delay of 20, so the first chunk goes out on its own before the
    // rest follows.
    const QList<HttpTestServer::Chunk> chunks{{half, 0}, {"<p>more</p>", 20}};
    QTest::newRow("chunked, last chunk missing")
        << R::streamed(200, chunks, "text/html").withCloseMidStream() << false;
    QTest::newRow("Content-Length cut short")
        << R::full(200, half, "text/html").withMissingBytes(5000) << false;
    QTest::newRow("chunked and whole") << R::streamed(200, chunks, "text/html") << true;
    QTest::newRow("Content-Length and whole") << R::full(200, half, "text/html") << true;
}

void TestWebFetch::cutBodiesAreFailures()
{
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(bool, whole);
    WebFixtureServer web;
    web.http().route("GET", "/p", reply);
    try {
        const LinkRead read = awaitTask(LinkReader::read(web.url("/p")));
        QVERIFY2(whole, "a cut page was read as whole");
        QCOMPARE(read.title, QStringLiteral("Linen shirt"));
    } catch (const TransportError &e) {
        QVERIFY2(!whole, qPrintable(e.message()));
        QCOMPARE(readerFailureText(std::current_exception()),
                 QStringLiteral("The server closed the connection."));
    }
}

void TestWebFetch::photosAPageNamesStayOutOfThePrivateNetwork_data()
{
    QTest::addColumn<QString>("photoHost"); // %PORT%: the photo server's port
    QTest::addColumn<bool>("fetched");
    QTest::newRow("a name for this machine") << "localhost" << false;
    QTest::newRow("the private network") << "10.0.0.1" << false;
    QTest::newRow("a name that resolves to loopback") << "photos.shop.test" << false;
    QTest::newRow("another loopback address") << "127.0.0.2" << false;
    QTest::newRow("the page's own host") << "127.0.0.1" << true;
}

void TestWebFetch::photosAPageNamesStayOutOfThePrivateNetwork()
{
    QFETCH(QString, photoHost);
    QFETCH(bool, fetched);
    // The photo server listens on every loopback address the rows name; the
    // page sits on 127.0.0.1, where the user pointed the reader.
    HttpTestServer photos(nullptr, QHostAddress(QHostAddress::Any));
    QVERIFY(photos.isListening());
    const QByteArray jpeg = WebFixtureServer::photoBytes(QSize(400, 300));
    // Every path gets the same JPEG, so photos.requests() counts every download attempt, whatever
    // the row's address.
    photos.setFallback([jpeg](const HttpTestServer::Request &) {
        return HttpTestServer::Response::full(200, jpeg, "image/jpeg");
    });
    const QString port = QString::number(photos.port());
    HttpTransfer::setTestResolves({QStringLiteral("photos.shop.test:%1:127.0.0.1").arg(port)});
    const auto unresolve = qScopeGuard([] { HttpTransfer::setTestResolves({}); });

    WebFixtureServer web;
    const QString photoURL = QStringLiteral("http://%1:%2/coat.jpg").arg(photoHost, port);
    // The page names the photo through an og:image meta tag, which is where LinkReader finds
    // imageURL.
    const QUrl page = web.page("/coat", "<title>Wool coat</title><meta property=\"og:image\" content=\"" +
                                            photoURL.toUtf8() + "\">");

    const LinkRead read = awaitTask(LinkReader::read(page));
    QCOMPARE(read.title, QStringLiteral("Wool coat"));
    // The image address is reported exactly as written, even for refused hosts; refusal happens
    // only at download time.
    QCOMPARE(read.imageURL, std::optional<QString>(photoURL));

    const ImageStore store(m_dir.filePath(QTest::currentDataTag()));
    // Passing the page's host lets the download accept that host alone; each other private or
    // loopback target is refused.
    const std::optional<QString> name =
        awaitTask(LinkReader::downloadImage(read.imageURL, store, {}, page.host()));
    QCOMPARE(name.has_value(), fetched);
    // Zero requests for refused rows shows the check happens before any byte reaches the photo
    // server.
    QCOMPARE(photos.requests().size(), fetched ? 1 : 0);

    // Asked for directly, the same address is the user's own and is read.
    if (photoHost != QLatin1String("10.0.0.1")) {
        QVERIFY(awaitTask(LinkReader::downloadImage(photoURL, store)).has_value());
        // A row that was fetched once above now has two requests; a refused row has only this one.
        QCOMPARE(photos.requests().size(), fetched ? 2 : 1);
    }
}

void TestWebFetch::aNameThatResolvesPrivatelyIsRefusedOnRedirect()
{
    // A name that looks public but leads to loopback when connected: the
    // check is on the connection, not the name.
    HttpTestServer inside(nullptr, QHostAddress(QHostAddress::LocalHost));
    inside.route("GET", "/admin", HttpTestServer::Response::full(200, "<title>Router</title>", "text/html"));
    const QString port = QString::number(inside.port());
    HttpTransfer::setTestResolves({QStringLiteral("cdn.shop.test:%1:127.0.0.1").arg(port)});
    const auto unresolve = qScopeGuard([] { HttpTransfer::setTestResolves({}); });

    WebFixtureServer web;
    // The shop page redirects to cdn.shop.test, which the resolve override sends to the loopback
    // server.
    const QUrl shop = web.redirect("/go", "http://cdn.shop.test:" + port.toUtf8() + "/admin");
    WebFetch::Request request;
    request.url = shop;
    const WebFetch::Response response = awaitTask(WebFetch::get(request));
    // The redirect is not followed: WebFetch hands back the 302 itself, and the inside server sees
    // no request.
    QCOMPARE(response.status, 302);
    QCOMPARE(inside.requests().size(), 0);

    // Typed by the user, the name is theirs to use.
    request.url = QUrl(QStringLiteral("http://cdn.shop.test:%1/admin").arg(port));
    // With no redirect involved, the loopback connection is allowed.
    QCOMPARE(awaitTask(WebFetch::get(request)).status, 200);
    QCOMPARE(inside.requests().size(), 1);
}

void TestWebFetch::cancellingEndsTheTransferAtOnce()
{
    WebFixtureServer web;
    // A silent route never answers, so only cancellation can end this transfer.
    web.http().route("GET", "/slow", HttpTestServer::Response::silent());
    CancelSource source;
    WebFetch::Request request;
    request.url = web.url("/slow");
    auto task = WebFetch::get(request, source.token());
    // Waiting for the request to arrive ensures the cancel hits a transfer that is already in
    // flight.
    QVERIFY(web.http().waitForRequests(1));
    source.cancel();
    // The bound of 2'000 on awaitTask means the test fails if the cancel does not interrupt the
    // silent request.
    QVERIFY_THROWS_EXCEPTION(Cancelled, awaitTask(std::move(task), 2'000));
}

QTEST_GUILESS_MAIN(TestWebFetch)
#include "tst_webfetch.moc"
