/*
 * Routes canned GET answers on an HttpTestServer and gives back their URLs: plain pages,
 * checked-in fixtures, error statuses, redirects, large or stalled bodies, photos and search
 * result pages. The static helpers build the bytes to pass in: result blocks, a whole results page
 * and an encoded photo.
 */
#include "webfixtureserver.h"

#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

WebFixtureServer::WebFixtureServer() = default;

QUrl WebFixtureServer::page(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    m_http.route("GET", path, HttpTestServer::Response::full(200, body, contentType));
    return m_http.url(path);
}

QUrl WebFixtureServer::fixturePage(const QString &path, const QString &fixtureName)
{
    // A missing fixture stops the whole test program, since qFatal aborts.
    QFile f(testsupport::dataPath(QStringLiteral("pages/") + fixtureName));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(fixtureName));
    return page(path, f.readAll());
}

QUrl WebFixtureServer::status(const QString &path, int status)
{
    m_http.route(
        "GET", path,
        HttpTestServer::Response::full(
            status, "<html><body><h1>" + QByteArray::number(status) + "</h1></body></html>", "text/html"));
    return m_http.url(path);
}

QUrl WebFixtureServer::redirect(const QString &path, const QByteArray &location, int status)
{
    m_http.route("GET", path, HttpTestServer::Response::redirect(location, status));
    return m_http.url(path);
}

QUrl WebFixtureServer::bigBody(const QString &path, qint64 size)
{
    return page(path, QByteArray(size, 'x'), "text/html");
}

QUrl WebFixtureServer::bigStalledBody(const QString &path, qint64 size)
{
    QList<HttpTestServer::Chunk> chunks;
    // A size of 600 KiB, for example, goes as two 256 KiB chunks and one of 88 KiB, all with no
    // delay, before the stalling chunk.
    constexpr qint64 piece = 256 * 1024;
    for (qint64 sent = 0; sent < size; sent += piece)
        chunks.append({QByteArray(std::min(piece, size - sent), 'x'), 0});
    // Far beyond any test's patience; the reader has to hang up first.
    chunks.append({QByteArray("never"), 600'000});
    m_http.route("GET", path, HttpTestServer::Response::streamed(200, chunks, "text/html"));
    return m_http.url(path);
}

QUrl WebFixtureServer::photo(const QString &path, const QByteArray &bytes, const QByteArray &contentType)
{
    m_http.route("GET", path, HttpTestServer::Response::full(200, bytes, contentType));
    return m_http.url(path);
}

void WebFixtureServer::results(const QList<QByteArray> &blocks, int status)
{
    // The results page always answers at /html/, the path searchEndpoint() gives.
    resultsBody(resultsPage(blocks), status);
}

void WebFixtureServer::resultsBody(const QByteArray &body, int status, const QByteArray &contentType)
{
    m_http.route("GET", QStringLiteral("/html/"), HttpTestServer::Response::full(status, body, contentType));
}

QByteArray WebFixtureServer::resultBlock(const QString &target, const QString &title, const QString &snippet,
                                         bool ad)
{
    // The target is percent-encoded into the uddg parameter, so a reader has to decode it to reach
    // the real address; the ampersand is written as an HTML entity, as it stands inside an href.
    const QByteArray link = "//duckduckgo.com/l/?uddg=" + QUrl::toPercentEncoding(target) + "&amp;rut=5f0c3a";
    // Ads and plain results differ only in these outer classes.
    QByteArray b = "<div class=\"result results_links results_links_deep " +
                   QByteArray(ad ? "result--ad result--ad--small" : "web-result ") +
                   "\">\n  <div class=\"links_main links_deep result__body\">\n"
                   "    <h2 class=\"result__title\">\n"
                   "      <a rel=\"nofollow\" class=\"result__a\" href=\"" +
                   link + "\">" + title.toUtf8() + "</a>\n    </h2>\n";
    // A null snippet leaves the snippet link out; an empty but non-null one still writes an empty
    // link.
    if (!snippet.isNull())
        b += "    <a class=\"result__snippet\" href=\"" + link + "\">" + snippet.toUtf8() + "</a>\n";
    return b + "    <div class=\"clear\"></div>\n  </div>\n</div>\n";
}

QByteArray WebFixtureServer::resultsPage(const QList<QByteArray> &blocks)
{
    QByteArray page =
        "<!DOCTYPE html>\n<html><head><meta http-equiv=\"content-type\" content=\"text/html; "
        "charset=UTF-8\"><title>results at DuckDuckGo</title></head>\n"
        "<body class=\"body--html\"><div class=\"serp__results\"><div id=\"links\" class=\"results\">\n";
    // Blocks go in as given and in order, inside the links container.
    for (const QByteArray &b : blocks)
        page += b;
    return page + "</div></div></body></html>\n";
}

QByteArray WebFixtureServer::photoBytes(QSize size, const char *format)
{
    // A gradient, so the encoder has real content to write.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x33, 0x47, 0x5c));
    g.setColorAt(1, QColor(0xe8, 0xdb, 0xbf));
    painter.fillRect(image.rect(), g);
    painter.end();
    // The buffer holds its own byte array, returned once the writer is done.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return buffer.data();
}
