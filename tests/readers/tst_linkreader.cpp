/*
 * Tests LinkReader and WebFetch against local fixture HTTP servers. The cases cover reading a
 * product page into a LinkRead, the request headers and cookies sent, text decoding and failure
 * texts. They also cover which schemes and redirects are followed, size caps, idle and overall
 * time limits, cancellation, downloading a page's photo into an ImageStore, and refusing private
 * network addresses. Read failures arrive as exceptions, so readError turns a read into its
 * message, or "(no error)", for data-driven comparisons. downloadImage reports every refusal as an
 * empty optional, and several tests time the call to show a refusal does not wait on a stalled
 * server.
 */
#include "model/imagestore.h"
#include "model/stylisterror.h"
#include "readers/linkreader.h"
#include "readers/readerfailure.h"
#include "readers/transporterror.h"
#include "readers/webfetch.h"
#include "webfixtureserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using testsupport::awaitTask;

namespace {
// The CRC a PNG chunk carries after its type and data.
QByteArray crc32BigEndian(const QByteArray &bytes)
{
    // Bitwise CRC over the chunk type and data: start from all ones, shift right one bit at a
    // time, XOR in the polynomial whenever the bit shifted out was set, and invert at the end.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    // PNG stores the CRC most significant byte first.
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return out;
}
} // namespace

class TestLinkReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsAShopPage();
    void readsALatin1Page();
    void statusTexts_data();
    void statusTexts();
    void statusTextsNameTheHostAsWritten();
    void unreadablePage();
    void onlyWebAddressesAreFetched();
    void followsRedirectsButKeepsTheAskedAddress();
    void refusedRedirects_data();
    void refusedRedirects();
    void pageOverTheCapIsAbandoned();
    void transportFailuresPassThrough();
    void idleTimeOut();
    void aTricklingReadEndsAtItsDeadline();
    void cancelStopsTheRead();
    void cookiesAreKeptBetweenPages();

    void storesAPhotoFromARelativeAddress();
    void photoSizeBoundary_data();
    void photoSizeBoundary();
    void refusedPhotos_data();
    void refusedPhotos();
    void photoOverTheCapIsAbandoned();
    void redirectsIntoThePrivateNetworkAreRefused_data();
    void redirectsIntoThePrivateNetworkAreRefused();
    void privateAddresses_data();
    void privateAddresses();

private:
    QString readError(const QUrl &url);
    QTemporaryDir m_dir;
};

QString TestLinkReader::readError(const QUrl &url)
{
    // Only StylistError, and whatever derives from it, becomes text here; any other exception
    // propagates and fails the test.
    try {
        awaitTask(LinkReader::read(url));
    } catch (const StylistError &e) {
        return e.message();
    }
    // A successful read is reported as this text, which data rows use as the expected value for
    // success.
    return QStringLiteral("(no error)");
}

void TestLinkReader::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestLinkReader::readsAShopPage()
{
    WebFixtureServer web;
    QVERIFY(web.isListening());
    const QUrl url = web.fixturePage(QStringLiteral("/products/fisherman-rib-jumper"),
                                     QStringLiteral("shop-product-offers-list.html"));
    const LinkRead r = awaitTask(LinkReader::read(url));
    // url is the address asked for, as a string, and host is the server's address.
    QCOMPARE(r.url, url.toString());
    QCOMPARE(r.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(r.title, QStringLiteral("Fisherman Rib Jumper"));
    QCOMPARE(r.source, QStringLiteral("schema.org/Product"));
    QCOMPARE(r.price, std::optional<double>(189.0));

    // The fixture server records each request, so the headers sent with the page read can be
    // checked.
    const HttpTestServer::Request request = web.http().lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.header("User-Agent"), QByteArray(WebFetch::browserUserAgent));
    QVERIFY(request.header("User-Agent").contains("Linux"));
    QCOMPARE(request.header("Accept"), QByteArray("text/html,application/xhtml+xml"));
    QCOMPARE(request.header("Accept-Language"), QByteArray("en-US,en;q=0.9"));
}

void TestLinkReader::readsALatin1Page()
{
    WebFixtureServer web;
    // Encoded as Latin-1 and declared so in the header; the accented title comes back right only
    // if that charset is honoured.
    const QByteArray body =
        QStringLiteral("<html><head><title>Pull en laine \u00B7 Cr\u00E8me br\u00FBl\u00E9e</title>"
                       "<meta property=\"og:price:amount\" content=\"59,90\">"
                       "<meta property=\"og:price:currency\" content=\"EUR\"></head></html>")
            .toLatin1();
    const LinkRead r = awaitTask(LinkReader::read(web.page("/pull", body, "text/html; charset=iso-8859-1")));
    QCOMPARE(r.title, QStringLiteral("Pull en laine \u00B7 Cr\u00E8me br\u00FBl\u00E9e"));
    // The price content 59,90 uses a decimal comma and reads as 59.9.
    QCOMPARE(r.price, std::optional<double>(59.9));
    QCOMPARE(r.currency, std::optional<QString>("EUR"));
}

void TestLinkReader::statusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    // 401 and 403 share one text; other failing statuses name their code.
    QTest::newRow("401") << 401 << "127.0.0.1 requires a sign-in or blocked the request.";
    QTest::newRow("403") << 403 << "127.0.0.1 requires a sign-in or blocked the request.";
    QTest::newRow("404") << 404 << "127.0.0.1 answered with HTTP 404.";
    QTest::newRow("500") << 500 << "127.0.0.1 answered with HTTP 500.";
    // Success needs no body, so a 204 reads without error.
    QTest::newRow("204 is a success") << 204 << "(no error)";
}

void TestLinkReader::statusTexts()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    WebFixtureServer web;
    QCOMPARE(readError(web.status(QStringLiteral("/p"), status)), text);
}

void TestLinkReader::statusTextsNameTheHostAsWritten()
{
    QCOMPARE(LinkReader::failureText(QUrl("https://www.shop.example/p"), 403),
             QStringLiteral("www.shop.example requires a sign-in or blocked the request."));
    QCOMPARE(LinkReader::failureText(QUrl("https://www.shop.example/p"), 502),
             QStringLiteral("www.shop.example answered with HTTP 502."));
    // http:/p parses without a host, so the text falls back to "That site".
    QCOMPARE(LinkReader::failureText(QUrl("http:/p"), 401),
             QStringLiteral("That site requires a sign-in or blocked the request."));
    QCOMPARE(LinkReader::failureText(QUrl("http:/p"), 500),
             QStringLiteral("That site answered with HTTP 500."));
}

void TestLinkReader::unreadablePage()
{
    WebFixtureServer web;
    // A page sent as UTF-16 is neither UTF-8 nor Latin-1 text.
    const QString html = QStringLiteral("<html><head><title>Coat</title></head></html>");
    // A byte-order mark, then the markup's raw 16-bit units.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char *>(html.utf16()), html.size() * 2);
    QCOMPARE(readError(web.page("/utf16", utf16, "text/html; charset=utf-16")),
             QStringLiteral("That page wasn't readable as text."));
}

void TestLinkReader::onlyWebAddressesAreFetched()
{
    // Qt itself would read a file: address and call it a success.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<title>Local file</title>");
    f.close();
    // A local file, ftp and a relative path all get the same text as a page that never answered.
    QCOMPARE(readError(QUrl::fromLocalFile(path)), QStringLiteral("That page didn't answer."));
    QCOMPARE(readError(QUrl(QStringLiteral("ftp://127.0.0.1/page.html"))),
             QStringLiteral("That page didn't answer."));
    QCOMPARE(readError(QUrl(QStringLiteral("/relative/page"))), QStringLiteral("That page didn't answer."));
}

void TestLinkReader::followsRedirectsButKeepsTheAskedAddress()
{
    WebFixtureServer web;
    web.page("/shop/coat", R"(<title>Coat</title><meta property="og:image" content="img/coat.jpg">)");
    // The chain is /start, 302 to /c/1, 301 to /go/1, then 307 to the absolute /shop/coat.
    web.redirect("/c/1", "/go/1", 301);
    const QUrl asked = web.redirect("/go/1", web.url("/shop/coat").toString().toUtf8(), 307);
    web.redirect("/start", "/c/1", 302);
    const QUrl start = web.url("/start");
    Q_UNUSED(asked);

    const LinkRead r = awaitTask(LinkReader::read(start));
    QCOMPARE(r.title, QStringLiteral("Coat"));
    // r.url keeps /start although the page came from /shop/coat. The relative og:image
    // img/coat.jpg resolved against /start is /img/coat.jpg; against /shop/coat it would be
    // /shop/img/coat.jpg.
    QCOMPARE(r.url, start.toString());
    // Resolved against the address asked for, as the fact list says.
    QCOMPARE(r.imageURL, std::optional<QString>(web.url("/img/coat.jpg").toString()));
    // Three redirects plus the page, so reading fetches no image.
    QCOMPARE(web.http().requests().size(), 4);
}

void TestLinkReader::refusedRedirects_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<int>("status");
    QTest::newRow("to a file") << QByteArray("file:///etc/passwd") << 302;
    QTest::newRow("to ftp") << QByteArray("ftp://127.0.0.1/x") << 301;
    QTest::newRow("to another scheme") << QByteArray("javascript:alert(1)") << 303;
}

void TestLinkReader::refusedRedirects()
{
    QFETCH(QByteArray, location);
    QFETCH(int, status);
    WebFixtureServer web;
    // The refusal reports the redirect's own status, and only that first request reaches the
    // server.
    const QUrl url = web.redirect("/away", location, status);
    QCOMPARE(readError(url), QStringLiteral("127.0.0.1 answered with HTTP %1.").arg(status));
    QCOMPARE(web.http().requests().size(), 1);
}

void TestLinkReader::pageOverTheCapIsAbandoned()
{
    WebFixtureServer web;
    // Within the cap is fine.
    QCOMPARE(readError(web.bigBody("/fits", WebFetch::pageCap)), QStringLiteral("(no error)"));
    // A declared length over the cap, and a body that keeps coming without one.
    QCOMPARE(readError(web.bigBody("/long", WebFetch::pageCap + 1)),
             QStringLiteral("That page is too large to read."));
    // The endless body runs 512 KiB past the cap with no declared length; the timer shows the read
    // stops once the cap is passed instead of waiting on the server.
    QElapsedTimer t;
    t.start();
    QCOMPARE(readError(web.bigStalledBody("/endless", WebFetch::pageCap + 512 * 1024)),
             QStringLiteral("That page is too large to read."));
    QVERIFY(t.elapsed() < 10'000);
}

void TestLinkReader::transportFailuresPassThrough()
{
    // A port nobody listens on: take one and let it go.
    QTcpServer probe;
    // Binding a loopback port and closing it leaves a port with nothing listening, so the
    // connection is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    try {
        awaitTask(LinkReader::read(QUrl(QStringLiteral("http://127.0.0.1:%1/p").arg(port))));
        QFAIL("no error");
    } catch (const TransportError &e) {
        // The failure arrives as a TransportError carrying Qt's own network error code.
        QCOMPARE(e.code(), QNetworkReply::ConnectionRefusedError);
    }

    // A page cut off mid-body is not tried here: Qt 6.4 reports a server
    // hanging up mid-page as an error only most of the time (it never checks
    // for the closing chunk, and a page has no end mark of its own), so such
    // a case could only be flaky.
}

void TestLinkReader::idleTimeOut()
{
    WebFixtureServer web;
    // silent takes the request and never answers, so only the 200 ms idle limit can end the read.
    web.http().route("GET", "/silent", HttpTestServer::Response::silent());
    WebFetch::Request request;
    request.url = web.url("/silent");
    request.timeoutMs = 200;
    try {
        awaitTask(WebFetch::get(request));
        QFAIL("no error");
    } catch (const TransportError &e) {
        QCOMPARE(e.code(), QNetworkReply::TimeoutError);
    }

    // Data that keeps trickling in is not idle.
    QList<HttpTestServer::Chunk> chunks;
    // Six chunks 100 ms apart take about 600 ms, longer than the 400 ms limit, yet no gap reaches
    // it, so the read succeeds: the limit applies to idle time, not total time.
    for (int i = 0; i < 6; ++i)
        chunks.append({"<p>still here</p>", 100});
    web.http().route("GET", "/slow", HttpTestServer::Response::streamed(200, chunks, "text/html"));
    request.url = web.url("/slow");
    request.timeoutMs = 400;
    QCOMPARE(awaitTask(WebFetch::get(request)).status, 200);
}

void TestLinkReader::aTricklingReadEndsAtItsDeadline()
{
    // A byte every 50 ms for 20 s: never idle, and never done either.
    WebFixtureServer web;
    QList<HttpTestServer::Chunk> chunks;
    // 400 one-byte chunks 50 ms apart.
    for (int i = 0; i < 400; ++i)
        chunks.append({"x", 50});
    web.http().route("GET", "/page", HttpTestServer::Response::streamed(200, chunks, "text/html"));
    web.http().route("GET", "/photo.jpg", HttpTestServer::Response::streamed(200, chunks, "image/jpeg"));

    try {
        // With 400 as the last argument the read must end with a timeout well inside the 10 s
        // wait, although data never pauses for more than 50 ms.
        awaitTask(LinkReader::read(web.url("/page"), {}, std::nullopt, 400), 10'000);
        QFAIL("no error");
    } catch (const TransportError &e) {
        QCOMPARE(e.code(), QNetworkReply::TimeoutError);
        // readerFailureText maps the exception in flight to the text shown to the user.
        QCOMPARE(readerFailureText(std::current_exception()), QStringLiteral("The request timed out."));
    }
    const ImageStore store(m_dir.filePath(QStringLiteral("trickle")));
    // The photo download under the same limit ends too, as an empty result rather than an
    // exception.
    QCOMPARE(
        awaitTask(LinkReader::downloadImage(web.url("/photo.jpg").toString(), store, {}, std::nullopt, 400),
                  10'000),
        std::nullopt);
}

void TestLinkReader::cancelStopsTheRead()
{
    WebFixtureServer web;
    web.http().route("GET", "/silent", HttpTestServer::Response::silent());
    CancelSource source;
    // Cancels as soon as the request arrives; the silent route would otherwise keep the read open,
    // so only cancelling can end it within 5 s.
    QObject::connect(&web.http(), &HttpTestServer::requestReceived, [&] { source.cancel(); });
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             awaitTask(LinkReader::read(web.url("/silent"), source.token()), 5000));
}

void TestLinkReader::cookiesAreKeptBetweenPages()
{
    WebFixtureServer web;
    // The cookie set by the first page must come back with the second request, so separate reads
    // share one cookie store.
    web.http().route("GET", "/first",
                     HttpTestServer::Response::full(200, "<title>First</title>", "text/html")
                         .withHeader("Set-Cookie", "session=abc123; Path=/"));
    web.page("/second", "<title>Second</title>");
    awaitTask(LinkReader::read(web.url("/first")));
    awaitTask(LinkReader::read(web.url("/second")));
    QVERIFY(web.http().lastRequest().header("Cookie").contains("session=abc123"));
}

void TestLinkReader::storesAPhotoFromARelativeAddress()
{
    WebFixtureServer web;
    web.photo("/cdn/coat.jpg", WebFixtureServer::photoBytes(QSize(2000, 1000)));
    // og:image is an absolute path, resolved against the page's host.
    const QUrl page = web.page("/shop/coat", R"(<html><head><title>Coat</title>
        <meta property="og:image" content="/cdn/coat.jpg"></head></html>)");
    const LinkRead r = awaitTask(LinkReader::read(page));
    QCOMPARE(r.imageURL, std::optional<QString>(web.url("/cdn/coat.jpg").toString()));

    const ImageStore store(m_dir.filePath(QStringLiteral("relative")));
    const std::optional<QString> name = awaitTask(LinkReader::downloadImage(r.imageURL, store));
    QVERIFY(name);
    QVERIFY(ImageStore::isValidName(*name));
    QImageReader stored(QDir(store.directory()).filePath(*name));
    // The 2000 by 1000 photo is stored at 1600 by 800, scaled down with its 2:1 shape kept.
    QCOMPARE(stored.size(), QSize(1600, 800));
    // Photo requests send the same browser User-Agent as page reads.
    QCOMPARE(web.http().lastRequest().header("User-Agent"), QByteArray(WebFetch::browserUserAgent));
}

void TestLinkReader::photoSizeBoundary_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("stored");
    QTest::newRow("500 bytes") << 500 << false;
    QTest::newRow("501 bytes") << 501 << true;
}

void TestLinkReader::photoSizeBoundary()
{
    QFETCH(int, size);
    QFETCH(bool, stored);
    // A small PNG padded after its end: still a readable image at either size.
    QByteArray png = WebFixtureServer::photoBytes(QSize(8, 8), "PNG");
    QVERIFY(png.size() < 500);
    png.append(QByteArray(size - png.size(), '\0'));
    WebFixtureServer web;
    const ImageStore store(m_dir.filePath(QStringLiteral("boundary%1").arg(size)));
    const auto name =
        awaitTask(LinkReader::downloadImage(web.photo("/p.png", png, "image/png").toString(), store));
    QCOMPARE(name.has_value(), stored);
    // A refused photo leaves no file behind.
    QCOMPARE(QDir(store.directory()).entryList(QDir::Files).size(), stored ? 1 : 0);
}

void TestLinkReader::refusedPhotos_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no address") << "none";
    QTest::newRow("not an address") << "http://[broken";
    QTest::newRow("file address") << "file";
    QTest::newRow("not found") << "404";
    QTest::newRow("not an image") << "html";
    QTest::newRow("header promising gigapixels") << "bomb";
    QTest::newRow("nobody listening") << "refused";
}

void TestLinkReader::refusedPhotos()
{
    QFETCH(QString, kind);
    WebFixtureServer web;
    const ImageStore store(
        m_dir.filePath(QStringLiteral("refused-") + QString(QTest::currentDataTag()).replace(u' ', u'-')));
    std::optional<QString> address;
    if (kind == QLatin1String("file")) {
        // A real image on disk: the refusal is the scheme's, not the content's.
        const QString path = m_dir.filePath(QStringLiteral("local.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(WebFixtureServer::photoBytes(QSize(64, 64)));
        f.close();
        address = QUrl::fromLocalFile(path).toString();
    } else if (kind == QLatin1String("404")) {
        address = web.status("/missing.jpg", 404).toString();
    } else if (kind == QLatin1String("html")) {
        // Named .jpg but holding HTML; at 2006 bytes it is above the size floor, so the content is
        // what gets it refused.
        address = web.page("/page.jpg", QByteArray(2000, 'a').prepend("<html>")).toString();
    } else if (kind == QLatin1String("bomb")) {
        // A well-formed PNG header declaring 30000 x 30000 pixels (900
        // megapixels) in a file of a few hundred bytes.
        QByteArray png = WebFixtureServer::photoBytes(QSize(1, 1), "PNG");
        // After the 8-byte signature come IHDR's length and type, so width and height sit at bytes
        // 16 to 23; the CRC covers type plus 13 data bytes (17 bytes from offset 12) and sits at
        // offset 29.
        png.replace(16, 8, QByteArray::fromHex("0000753000007530"));
        png.replace(29, 4, crc32BigEndian(png.mid(12, 17)));
        // Padding lifts it above the size floor, so the declared pixel count is what gets it
        // refused.
        png.append(QByteArray(1000, '\0'));
        address = web.photo("/bomb.png", png, "image/png").toString();
    } else if (kind == QLatin1String("refused")) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1/x.jpg").arg(probe.serverPort());
        probe.close();
    } else if (kind != QLatin1String("none")) {
        // none leaves the address empty; any other kind, like the unparsable one, is used as
        // written.
        address = kind;
    }
    QElapsedTimer t;
    t.start();
    QCOMPARE(awaitTask(LinkReader::downloadImage(address, store)), std::nullopt);
    // Each refusal must come quickly and leave the store empty.
    QVERIFY(t.elapsed() < 10'000);
    QCOMPARE(QDir(store.directory()).entryList(QDir::Files).size(), 0);
}

void TestLinkReader::photoOverTheCapIsAbandoned()
{
    WebFixtureServer web;
    const ImageStore store(m_dir.filePath(QStringLiteral("cap")));
    const QUrl url = web.bigStalledBody("/huge.jpg", WebFetch::photoCap + 1);
    // A stalled body past the photo cap; the download must be abandoned within 15 s, not waited
    // out.
    QCOMPARE(awaitTask(LinkReader::downloadImage(url.toString(), store), 15'000), std::nullopt);
}

void TestLinkReader::redirectsIntoThePrivateNetworkAreRefused_data()
{
    QTest::addColumn<QString>("location"); // %PORT%: the port of the second machine
    QTest::addColumn<bool>("followed");
    QTest::newRow("to another loopback address") << "http://127.0.0.2:%PORT%/p" << false;
    QTest::newRow("to a name for this machine") << "http://localhost:%PORT%/p" << false;
    // IPv4-mapped IPv6 form of 127.0.0.2.
    QTest::newRow("to a loopback address written as IPv6") << "http://[::ffff:127.0.0.2]:%PORT%/p" << false;
    // A relative redirect stays on the shop's host and is followed.
    QTest::newRow("within the host asked for") << "/p" << true;
}

void TestLinkReader::redirectsIntoThePrivateNetworkAreRefused()
{
    QFETCH(QString, location);
    QFETCH(bool, followed);
    // 127.0.0.1 stands for a public shop, 127.0.0.2 for a machine on the
    // user's own network.
    WebFixtureServer web;
    HttpTestServer inside(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
    QVERIFY(inside.isListening());
    const QByteArray page = "<title>Router admin</title><meta property=\"og:image\" content=\"/p\">";
    inside.route("GET", "/p", HttpTestServer::Response::full(200, page, "text/html"));
    inside.route(
        "GET", "/go",
        HttpTestServer::Response::redirect("http://127.0.0.2:" + QByteArray::number(inside.port()) + "/p"));
    web.page("/p", "<title>Shop</title>");
    const QUrl shop =
        web.redirect("/away", location.replace("%PORT%", QString::number(inside.port())).toUtf8());

    // Read directly, the machine the user named answers, redirects within it included.
    QCOMPARE(awaitTask(LinkReader::read(inside.url("/p"))).title, QStringLiteral("Router admin"));
    QCOMPARE(awaitTask(LinkReader::read(inside.url("/go"))).title, QStringLiteral("Router admin"));
    // Forgets the direct reads, so the count below sees only what the shop's redirect led to.
    inside.clearRequests();

    // Sent there by the shop: refused as the shop's redirect, and nothing reaches it.
    QCOMPARE(readError(shop), followed ? QStringLiteral("(no error)")
                                       : QStringLiteral("127.0.0.1 sent the reader to a private address, "
                                                        "which Threadwell doesn't read."));
    const ImageStore store(m_dir.filePath(QStringLiteral("private-") + QString::number(followed)));
    // No photo in any row: the private redirects are refused, and for /p the shop's page is HTML,
    // not an image.
    QCOMPARE(awaitTask(LinkReader::downloadImage(shop.toString(), store)).has_value(), false);
    QCOMPARE(inside.requests().size(), 0);
}

void TestLinkReader::privateAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isPrivate");
    // Private: loopback, 10/8, 172.16/12, 192.168/16, link-local 169.254/16, the unspecified
    // addresses, IPv6 loopback, fe80 to febf link-local, fc00::/7 unique local, and IPv4-mapped
    // forms of private addresses.
    for (const char *a : {"127.0.0.1", "127.255.0.9", "10.1.2.3", "172.16.0.1", "172.31.255.255",
                          "192.168.1.1", "169.254.169.254", "0.0.0.0", "::1", "::", "fe80::1", "febf::1",
                          "fc00::1", "fd12:3456::1", "::ffff:192.168.0.1", "::ffff:127.0.0.1"})
        QTest::newRow(a) << QString::fromLatin1(a) << true;
    // Not private: addresses just outside each range, such as 172.15 and 172.32 on either side of
    // 172.16/12, 169.255, and fec0 just past febf, plus public addresses in both families, mapped
    // ones included.
    for (const char *a : {"8.8.8.8", "172.32.0.1", "172.15.255.255", "192.169.0.1", "169.255.0.1", "11.0.0.1",
                          "2001:4860::8888", "fec0::1", "fe00::1", "::ffff:8.8.8.8"})
        QTest::newRow(a) << QString::fromLatin1(a) << false;
}

void TestLinkReader::privateAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, isPrivate);
    const QHostAddress parsed(address);
    // A bad literal would parse to a null address and test nothing, so parsing is checked first.
    QVERIFY(!parsed.isNull());
    QCOMPARE(WebFetch::isPrivateAddress(parsed), isPrivate);
}

QTEST_GUILESS_MAIN(TestLinkReader)
#include "tst_linkreader.moc"
