#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <utility>

class QTcpSocket;

// A plain HTTP/1.1 server on 127.0.0.1 (random port) for tests that talk to
// real sockets. It parses each request (method, target, headers, a body sized
// by Content-Length), records it, and answers it from a route table or a
// fallback handler. An answer closes its connection ("Connection: close"),
// so each request arrives on a fresh connection, unless it keeps it alive.
//
// An answer can be:
//   - full: status, headers and a body sent with Content-Length;
//   - streamed: status and headers, then scripted chunks with optional delays,
//     sent with chunked transfer encoding (server-sent events, slow pages);
//     it may drop the connection after its chunks instead of ending the body,
//     or send them unframed, ended by closing the connection;
//   - endless: status and headers, then `body` (if any) once, then one chunk
//     repeated for as long as the client keeps reading (a runaway server);
//   - silent: the request is read and recorded, and nothing is ever sent.
// Any answer may wait before its first byte (`firstByteDelayMs`).
//
// The server lives on the thread that made it; handlers run there too.
//
//     HttpTestServer server;
//     QVERIFY(server.isListening());
//     server.route("GET", "/page", HttpTestServer::Response::full(200, "<html>…", "text/html"));
//     server.route("POST", "/echo", [](const HttpTestServer::Request &r) {
//         return HttpTestServer::Response::full(200, r.body);
//     });
//     … fetch server.url("/page") …
//     QCOMPARE(server.requests().size(), 1);
class HttpTestServer : public QObject
{
    Q_OBJECT
public:
    using Header = std::pair<QByteArray, QByteArray>;

    // One request as it arrived.
    struct Request
    {
        QByteArray method;     // "GET", "POST", … as sent
        QByteArray target;     // path and query exactly as sent: "/v1/models?x=1"
        QList<Header> headers; // in arrival order, names as sent
        QByteArray body;

        // The decoded path without the query: "/v1/models".
        QString path() const;
        QUrlQuery query() const;
        // The first header of that name (any letter case); empty when absent.
        QByteArray header(QByteArrayView name) const;
        bool hasHeader(QByteArrayView name) const;
    };

    // A piece of a streamed answer, written `delayMs` after the previous one
    // (or after the headers, for the first).
    struct Chunk
    {
        QByteArray data;
        int delayMs = 0;
    };

    struct Response
    {
        enum class Mode { Full, Streamed, Endless, Silent };

        Mode mode = Mode::Full;
        int status = 200;
        QList<Header> headers; // sent as given; Content-Length, Transfer-Encoding and Connection are added
        QByteArray body;       // Full only
        QList<Chunk> chunks;   // Streamed only; empty chunks are skipped. Endless: the one repeated
        int firstByteDelayMs = 0;
        // Streamed only: drop the connection after the last chunk without
        // the closing zero-length chunk, as a server that dies mid-answer.
        // (Qt may take a body whose headers, data and close all arrive at
        // once for a complete one: give the last chunk a delay.)
        bool closeMidStream = false;
        // Streamed only: after the last chunk, reset the connection (TCP RST)
        // instead of closing it, as a server or proxy that drops it hard.
        bool resetMidStream = false;
        // Streamed only: the chunks go out as they are, with neither chunk
        // framing nor a length, and closing the connection ends the body (a
        // server that frames its answer by closing). Nothing at this level
        // then tells a cut body from a whole one.
        bool unframed = false;
        // Full only: the Content-Length promises this many bytes more than
        // the body, and the connection closes after the body (a body cut short).
        qint64 missingBytes = 0;
        // Every header name goes out in lower case, the framing ones too
        // (as servers on uvicorn write them).
        bool lowerCaseHeaderNames = false;
        // Full and streamed answers that end whole leave the connection open
        // for the client's next request, as real servers do. Answers that
        // end by closing (cut, unframed, endless) close it all the same.
        bool keepAlive = false;
        // Streamed only: the chunks are written as the client reads them, a
        // few hundred kilobytes ahead at most, rather than all at once, so
        // that a long answer is never held whole in the server's buffers
        // (as a model writes its answer while the client reads it).
        bool paced = false;

        static Response full(int status, const QByteArray &body,
                             const QByteArray &contentType = "text/plain; charset=utf-8");
        static Response json(int status, const QByteArray &body);
        // A redirect to `location` (absolute or relative) with an empty body.
        static Response redirect(const QByteArray &location, int status = 302);
        static Response streamed(int status, const QList<Chunk> &chunks, const QByteArray &contentType);
        static Response silent();
        // `start`, then `repeated` again and again, chunked, never ending.
        static Response endless(int status, const QByteArray &start, const QByteArray &repeated,
                                const QByteArray &contentType);

        Response &withHeader(const QByteArray &name, const QByteArray &value);
        Response &withFirstByteDelay(int ms);
        Response &withCloseMidStream();
        Response &withResetMidStream();
        Response &withoutFraming();
        Response &withMissingBytes(qint64 count);
    };

    using Handler = std::function<Response(const Request &)>;

    // Starts listening at once on 127.0.0.1, or on another loopback address
    // (127.0.0.2 stands for a second machine), on a random port or the one
    // given; check isListening() (a given port may be taken).
    explicit HttpTestServer(QObject *parent = nullptr,
                            const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                            quint16 port = 0);
    ~HttpTestServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://<address>:<port>" followed by `pathAndQuery` (which should start with "/").
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    // Answers requests whose decoded path equals `path` exactly (query
    // ignored). `method` "*" matches any method; an exact method wins over "*".
    // Routing the same method and path again replaces the earlier route.
    void route(const QByteArray &method, const QString &path, Handler handler);
    void route(const QByteArray &method, const QString &path, const Response &response);
    // Answers every request no route takes. Without one: 404 "not found".
    void setFallback(Handler handler);

    // Every request received so far, in arrival order (silent ones included).
    QList<Request> requests() const { return m_requests; }
    Request lastRequest() const { return m_requests.isEmpty() ? Request{} : m_requests.last(); }
    void clearRequests() { m_requests.clear(); }
    // Spins the event loop until at least `count` requests have arrived.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // Drops every open connection at once, silent ones included.
    void closeAllConnections();
    // The answers still under way on open connections: an answer is over once
    // it is written whole and sent, or its client has gone. A silent answer
    // is under way until its client goes.
    qsizetype answersUnderWay() const;
    // Bytes written so far by endless answers (all connections).
    qint64 endlessBytesWritten() const { return m_endlessBytes; }
    // Endless answers drop their connections once they have written this
    // many bytes in all (0, the default: never), so a test of a client that
    // fails to stop reading ends instead of filling memory.
    void setEndlessLimit(qint64 bytes) { m_endlessLimit = bytes; }

Q_SIGNALS:
    void requestReceived(const HttpTestServer::Request &request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    void writeResponse(QTcpSocket *socket, const Request &request, const Response &response);
    void writeChunks(QTcpSocket *socket, const Response &response, int index);
    void writeEndless(QTcpSocket *socket, const QByteArray &chunk);
    void finish(QTcpSocket *socket, bool keepAlive = false);

    QTcpServer m_server;
    QHash<QPair<QByteArray, QString>, Handler> m_routes;
    Handler m_fallback;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QSet<QTcpSocket *> m_answering; // a request was read, its answer not yet written whole
    qint64 m_endlessBytes = 0;
    qint64 m_endlessLimit = 0;
};
