#pragma once

#include "awaittask.h"
#include "httptestserver.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QTest>
#include <exception>
#include <optional>

// Shop pages, product photos and search result pages on 127.0.0.1, for the
// page reader and the web search. Built on HttpTestServer; reach it through
// http() for the requests that arrived and for answers of other shapes.
//
//     WebFixtureServer web;
//     const QUrl page = web.page("/p/coat", html);
//     web.photo("/img/coat.jpg", QImage(…));
//     web.results({WebFixtureServer::resultBlock(…), …});
//     … LinkReader::read(page), WebSearch::search("coat", 6, {}, web.searchEndpoint()) …
class WebFixtureServer
{
public:
    WebFixtureServer();

    HttpTestServer &http() { return m_http; }
    bool isListening() const { return m_http.isListening(); }
    QUrl url(const QString &pathAndQuery) const { return m_http.url(pathAndQuery); }

    // A page answered with 200 and the body as given (any bytes, any encoding).
    QUrl page(const QString &path, const QByteArray &body,
              const QByteArray &contentType = "text/html; charset=utf-8");
    // A checked-in page from tests/data/pages.
    QUrl fixturePage(const QString &path, const QString &fixtureName);
    // Any status with a short HTML body.
    QUrl status(const QString &path, int status);
    QUrl redirect(const QString &path, const QByteArray &location, int status = 302);
    // A body of `size` bytes ('x'), sent whole with its Content-Length.
    QUrl bigBody(const QString &path, qint64 size);
    // `size` bytes sent without a length, then a stall that never ends the
    // body: only a reader that stops at its cap gets past it.
    QUrl bigStalledBody(const QString &path, qint64 size);
    // A photo as bytes (a JPEG or PNG made with photoBytes(), or anything).
    QUrl photo(const QString &path, const QByteArray &bytes, const QByteArray &contentType = "image/jpeg");

    // The search endpoint of this server ("/html/").
    QUrl searchEndpoint() const { return m_http.url(QStringLiteral("/html/")); }
    // Answers the search endpoint with a results page holding these blocks.
    void results(const QList<QByteArray> &blocks, int status = 200);
    void resultsBody(const QByteArray &body, int status = 200, const QByteArray &contentType = "text/html");

    // One result block as the search service writes it: a redirect link
    // through its "/l/?uddg=" address, a title and an optional snippet.
    static QByteArray resultBlock(const QString &target, const QString &title,
                                  const QString &snippet = QString(), bool ad = false);
    static QByteArray resultsPage(const QList<QByteArray> &blocks);
    // An encoded photo of the given size.
    static QByteArray photoBytes(QSize size, const char *format = "JPEG");

private:
    HttpTestServer m_http;
};
