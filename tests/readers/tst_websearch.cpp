/*
 * Tests WebSearch::search against a WebFixtureServer that serves an HTML results page under
 * /html/. Result blocks must become SearchHit values: ads, repeated URLs and blank titles are
 * dropped, markup and entities are flattened, and whitespace is collapsed. The query must arrive
 * as a single q parameter, and the limit clips the list. HTTP statuses, unreadable bodies, bad
 * endpoints, refused connections and a trickling reply must each map to the expected StylistError
 * or TransportError. Each test passes the fixture's endpoint explicitly and reads headers back
 * from the fixture's last recorded request.
 */
#include "model/stylisterror.h"
#include "readers/readerfailure.h"
#include "readers/transporterror.h"
#include "readers/webfetch.h"
#include "readers/websearch.h"
#include "webfixtureserver.h"

#include <QTcpServer>
#include <QTest>

using testsupport::awaitTask;

class TestWebSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void searchesTheResultsPage();
    void queryReachesTheServiceAsTyped_data();
    void queryReachesTheServiceAsTyped();
    void limit_data();
    void limit();
    void failures_data();
    void failures();
    void endpointWithoutAnAddress();
    void transportFailurePassesThrough();
    void aTricklingSearchEndsAtItsDeadline();
    void noCookiesTravel();

private:
    // Runs one fixed search and reduces the outcome to a comparable string. That string is the
    // error message, a marker when refused() is set, or "(no error)" when the search succeeds.
    static QString searchError(WebFixtureServer &web);
};

namespace {
// Builds ten blocks with distinct URLs and titles "Coat <b>N</b>"; after tags are stripped, hit N
// reads "Coat N", so order and count can be checked.
QList<QByteArray> tenResults()
{
    QList<QByteArray> blocks;
    for (int i = 1; i <= 10; ++i)
        blocks << WebFixtureServer::resultBlock(QStringLiteral("https://www.shop%1.example/coat").arg(i),
                                                QStringLiteral("Coat <b>%1</b>").arg(i),
                                                QStringLiteral("Snippet %1").arg(i));
    return blocks;
}
} // namespace

QString TestWebSearch::searchError(WebFixtureServer &web)
{
    try {
        awaitTask(WebSearch::search(QStringLiteral("wool coat"), 6, {}, web.searchEndpoint()));
    } catch (const StylistError &e) {
        return e.refused() ? QStringLiteral("(refused set)") : e.message();
    }
    return QStringLiteral("(no error)");
}

void TestWebSearch::searchesTheResultsPage()
{
    WebFixtureServer web;
    QVERIFY(web.isListening());
    // Five blocks: an ad (fourth argument true), a title with tags, an entity and spaced-out
    // snippet, a repeat of that URL, a title that is blank once stripped, and a second block for
    // the blog URL with a real title.
    web.results(
        {WebFixtureServer::resultBlock("https://ads.example/buy", "Sponsored coat", "Ad", true),
         WebFixtureServer::resultBlock("https://www.toast.example/coat?c=navy&s=m",
                                       "Wool <b>Coat</b> &amp; Belt", "Double-faced   wool."),
         WebFixtureServer::resultBlock("https://www.toast.example/coat?c=navy&s=m", "Same coat again", "dup"),
         WebFixtureServer::resultBlock("https://blog.example/coats", " <b></b> ", "No title"),
         WebFixtureServer::resultBlock("https://blog.example/coats", "Coat guide")});
    const QList<SearchHit> hits =
        awaitTask(WebSearch::search(QStringLiteral("wool coat"), 6, {}, web.searchEndpoint()));
    const QList<SearchHit> want = {
        {"Wool Coat & Belt", "https://www.toast.example/coat?c=navy&s=m", "toast.example",
         "Double-faced wool."},
        {"Coat guide", "https://blog.example/coats", "blog.example", ""},
    };
    QCOMPARE(hits, want);

    const HttpTestServer::Request request = web.http().lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path(), QStringLiteral("/html/"));
    // The search must present itself as a browser, with fixed Accept and Accept-Language values,
    // as these comparisons require.
    QCOMPARE(request.header("User-Agent"), QByteArray(WebFetch::browserUserAgent));
    QCOMPARE(request.header("Accept"), QByteArray("text/html,application/xhtml+xml"));
    QCOMPARE(request.header("Accept-Language"), QByteArray("en-US,en;q=0.9"));
}

void TestWebSearch::queryReachesTheServiceAsTyped_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("plus signs") << "c++ knitting pattern";
    QTest::newRow("ampersand, equals, hash") << "black & white=classic #1";
    QTest::newRow("percent") << "50% off linen";
    QTest::newRow("accents") << "robe d'\u00E9t\u00E9";
}

void TestWebSearch::queryReachesTheServiceAsTyped()
{
    QFETCH(QString, query);
    WebFixtureServer web;
    // An empty results page must give an empty list, not an error, so the test can focus on the
    // request sent.
    web.results({});
    QCOMPARE(awaitTask(WebSearch::search(query, 6, {}, web.searchEndpoint())), QList<SearchHit>());
    // Decoded the way a web server reads a form query: "+" is a space there.
    QByteArray raw = web.http().lastRequest().target;
    // Keeps only the query string after '?'.
    raw = raw.mid(raw.indexOf('?') + 1);
    QVERIFY(raw.startsWith("q="));
    // No raw '&' means the whole query, including the '&' in the second row, travelled as one
    // encoded q value.
    QVERIFY(!raw.contains('&'));
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(raw.mid(2).replace('+', ' '))), query);
}

void TestWebSearch::limit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("count");
    QTest::newRow("six of ten") << 6 << 6;
    // Asking for 20 gives only the 10 present; zero and negative limits give none.
    QTest::newRow("more than there are") << 20 << 10;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestWebSearch::limit()
{
    QFETCH(int, limit);
    QFETCH(int, count);
    WebFixtureServer web;
    web.results(tenResults());
    const QList<SearchHit> hits =
        awaitTask(WebSearch::search(QStringLiteral("coat"), limit, {}, web.searchEndpoint()));
    QCOMPARE(hits.size(), count);
    // Hits keep the page's order.
    for (int i = 0; i < count; ++i)
        QCOMPARE(hits.at(i).title, QStringLiteral("Coat %1").arg(i + 1));
}

void TestWebSearch::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const QString limiting =
        QStringLiteral("DuckDuckGo is limiting requests. Try the search again in a minute.");
    const QByteArray page = WebFixtureServer::resultsPage(tenResults());
    QTest::newRow("202") << 202 << page << limiting;
    QTest::newRow("403") << 403 << page << limiting;
    QTest::newRow("429") << 429 << page << limiting;
    QTest::newRow("204") << 204 << QByteArray() << "DuckDuckGo answered with HTTP 204.";
    QTest::newRow("404") << 404 << page << "DuckDuckGo answered with HTTP 404.";
    QTest::newRow("500") << 500 << page << "DuckDuckGo answered with HTTP 500.";
    QTest::newRow("503") << 503 << page << "DuckDuckGo answered with HTTP 503.";
    // A lone byte that is not valid UTF-8 makes the whole answer unreadable.
    QTest::newRow("not UTF-8") << 200 << QByteArray("<div class=\"result results_links\">Caf\xE9")
                               << "DuckDuckGo's answer wasn't readable.";
    // One byte over WebFetch::resultsCap is rejected even though the body is only spaces.
    QTest::newRow("over the cap") << 200 << QByteArray(WebFetch::resultsCap + 1, ' ')
                                  << "DuckDuckGo's answer wasn't readable.";
    // A readable page with no result blocks is an empty answer, not a failure.
    QTest::newRow("no result blocks")
        << 200 << QByteArray("<html><body>No results.</body></html>") << "(no error)";
}

void TestWebSearch::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    WebFixtureServer web;
    // Serves the row's body with the row's status at the search endpoint.
    web.resultsBody(body, status);
    QCOMPARE(searchError(web), text);
}

void TestWebSearch::endpointWithoutAnAddress()
{
    // An empty URL, a relative path and an unparsable host cannot be sent at all, and all three
    // give the same message.
    for (const QUrl &endpoint :
         {QUrl(), QUrl(QStringLiteral("html/")), QUrl(QStringLiteral("http://[bad"))}) {
        try {
            awaitTask(WebSearch::search(QStringLiteral("coat"), 6, {}, endpoint));
            QFAIL("no error");
        } catch (const StylistError &e) {
            QCOMPARE(e.message(), QStringLiteral("That search couldn't be sent."));
        }
    }
    // An address that is there but not a web one is never fetched.
    try {
        // A well-formed non-web URL fails differently, with the "didn't answer" message.
        awaitTask(WebSearch::search(QStringLiteral("coat"), 6, {}, QUrl(QStringLiteral("file:///etc/"))));
        QFAIL("no error");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), QStringLiteral("DuckDuckGo didn't answer."));
    }
}

void TestWebSearch::transportFailurePassesThrough()
{
    QTcpServer probe;
    // Takes a free loopback port, then closes it, so the connection is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QUrl endpoint(QStringLiteral("http://127.0.0.1:%1/html/").arg(probe.serverPort()));
    probe.close();
    // The transport failure reaches the caller as TransportError, not wrapped in a StylistError.
    QVERIFY_THROWS_EXCEPTION(TransportError,
                             awaitTask(WebSearch::search(QStringLiteral("coat"), 6, {}, endpoint)));
}

void TestWebSearch::aTricklingSearchEndsAtItsDeadline()
{
    // A byte every 100 ms for a minute: never idle, and never done either.
    WebFixtureServer web;
    QList<HttpTestServer::Chunk> chunks;
    // 600 one-byte chunks, each with a delay of 100.
    for (int i = 0; i < 600; ++i)
        chunks.append({"x", 100});
    web.http().route("GET", "/html/", HttpTestServer::Response::streamed(200, chunks, "text/html"));
    try {
        // The search deadline of 400 is far shorter than awaitTask's bound of 10'000, so the
        // failure must come from the search's own deadline and not from the test's wait.
        awaitTask(WebSearch::search(QStringLiteral("coat"), 6, {}, web.searchEndpoint(), 400), 10'000);
        QFAIL("no error");
    } catch (const TransportError &e) {
        // The deadline surfaces as a TransportError with QNetworkReply::TimeoutError, which
        // readerFailureText reports as a timeout.
        QCOMPARE(e.code(), QNetworkReply::TimeoutError);
        QCOMPARE(readerFailureText(std::current_exception()), QStringLiteral("The request timed out."));
    }
}

void TestWebSearch::noCookiesTravel()
{
    WebFixtureServer web;
    HttpTestServer::Response answer =
        HttpTestServer::Response::full(200, WebFixtureServer::resultsPage({}), "text/html");
    // Every answer tries to set a cookie.
    answer.withHeader("Set-Cookie", "tracker=1; Path=/");
    web.http().route("GET", "/html/", answer);
    awaitTask(WebSearch::search(QStringLiteral("coat"), 6, {}, web.searchEndpoint()));
    awaitTask(WebSearch::search(QStringLiteral("coat"), 6, {}, web.searchEndpoint()));
    QCOMPARE(web.http().requests().size(), 2);
    // After two searches, the second request carries no Cookie header, so nothing is kept between
    // searches.
    QVERIFY(!web.http().lastRequest().hasHeader("Cookie"));
}

QTEST_GUILESS_MAIN(TestWebSearch)
#include "tst_websearch.moc"
