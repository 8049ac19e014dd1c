/*
 * Implements the test server: each accepted socket is listed in m_buffers, onReadyRead() gathers
 * bytes until a request's head and Content-Length body are whole, records it, and answer() picks a
 * handler whose Response writeResponse() sends in its mode. Streamed answers go through
 * writeChunks(), which resumes itself from timers or bytesWritten; endless ones through
 * writeEndless(). finish() either closes the connection or re-arms parsing for keep-alive.
 * m_buffers doubles as the list of live connections: every deferred step checks it before writing,
 * so a socket dropped by its client or by closeAllConnections() is never written again;
 * m_answering marks sockets whose answer is not yet written whole.
 */
#include "httptestserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <sys/socket.h>

namespace {
// How far a paced answer is written ahead of the client.
constexpr qint64 pacedAhead = 256 * 1024;

// Codes not listed get "Status", so the status line always has a code and a phrase.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Compared in lower case because a test may name these in any letter case; writeResponse() drops
// them from a response's own headers and writes its own, so a test's header can never contradict
// the framing actually used.
bool isFramingHeader(const QByteArray &name)
{
    const QByteArray n = name.toLower();
    return n == "content-length" || n == "transfer-encoding" || n == "connection";
}
} // namespace

QString HttpTestServer::Request::path() const
{
    // Percent-escapes are decoded and the query dropped: "/a%20b?x=1" gives "/a b", the form
    // routes are matched on.
    return QUrl(QString::fromLatin1(target)).path(QUrl::FullyDecoded);
}

QUrlQuery HttpTestServer::Request::query() const
{
    return QUrlQuery(QUrl(QString::fromLatin1(target)));
}

QByteArray HttpTestServer::Request::header(QByteArrayView name) const
{
    // Linear scan in arrival order, so the first of repeated headers wins.
    for (const Header &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool HttpTestServer::Request::hasHeader(QByteArrayView name) const
{
    for (const Header &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

HttpTestServer::Response HttpTestServer::Response::full(int status, const QByteArray &body,
                                                        const QByteArray &contentType)
{
    Response r;
    r.status = status;
    r.body = body;
    // An empty content type adds no Content-Type header at all, as redirect() relies on.
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    return r;
}

HttpTestServer::Response HttpTestServer::Response::json(int status, const QByteArray &body)
{
    return full(status, body, "application/json");
}

HttpTestServer::Response HttpTestServer::Response::redirect(const QByteArray &location, int status)
{
    Response r = full(status, {}, {});
    r.headers.append({"Location", location});
    return r;
}

HttpTestServer::Response HttpTestServer::Response::streamed(int status, const QList<Chunk> &chunks,
                                                            const QByteArray &contentType)
{
    Response r;
    r.mode = Mode::Streamed;
    r.status = status;
    r.chunks = chunks;
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    return r;
}

HttpTestServer::Response HttpTestServer::Response::silent()
{
    Response r;
    r.mode = Mode::Silent;
    return r;
}

HttpTestServer::Response HttpTestServer::Response::endless(int status, const QByteArray &start,
                                                           const QByteArray &repeated,
                                                           const QByteArray &contentType)
{
    // The start is kept as the one chunk and the repeated piece in body; writeResponse() reads
    // them back from chunks.value(0) and body.
    Response r = streamed(status, {{start, 0}}, contentType);
    r.mode = Mode::Endless;
    r.body = repeated;
    return r;
}

HttpTestServer::Response &HttpTestServer::Response::withHeader(const QByteArray &name,
                                                               const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

HttpTestServer::Response &HttpTestServer::Response::withFirstByteDelay(int ms)
{
    firstByteDelayMs = ms;
    return *this;
}

HttpTestServer::Response &HttpTestServer::Response::withResetMidStream()
{
    resetMidStream = true;
    return *this;
}

HttpTestServer::Response &HttpTestServer::Response::withCloseMidStream()
{
    closeMidStream = true;
    return *this;
}

HttpTestServer::Response &HttpTestServer::Response::withMissingBytes(qint64 count)
{
    missingBytes = count;
    return *this;
}

HttpTestServer::Response &HttpTestServer::Response::withoutFraming()
{
    unframed = true;
    return *this;
}

HttpTestServer::HttpTestServer(QObject *parent, const QHostAddress &address, quint16 port) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onNewConnection);
    // A failed listen is not reported here; isListening() tells it.
    m_server.listen(address, port);
}

HttpTestServer::~HttpTestServer()
{
    // Aborts and schedules deletion of every listed socket, so no answer keeps writing past the
    // server.
    closeAllConnections();
}

bool HttpTestServer::isListening() const
{
    return m_server.isListening();
}

quint16 HttpTestServer::port() const
{
    return m_server.serverPort();
}

QUrl HttpTestServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://%1:%2%3")
                    .arg(m_server.serverAddress().toString())
                    .arg(port())
                    .arg(pathAndQuery));
}

void HttpTestServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.insert({method, path}, std::move(handler));
}

void HttpTestServer::route(const QByteArray &method, const QString &path, const Response &response)
{
    // The response is copied into the handler, so every matching request gets the same answer.
    route(method, path, [response](const Request &) { return response; });
}

void HttpTestServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

bool HttpTestServer::waitForRequests(int count, int timeoutMs) const
{
    // qWaitFor spins the event loop, which is what lets the sockets read the requests being waited
    // for.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

qsizetype HttpTestServer::answersUnderWay() const
{
    qsizetype count = 0;
    for (auto it = m_buffers.cbegin(); it != m_buffers.cend(); ++it) {
        // A socket counts while its answer is pending or while written bytes still sit in its
        // buffer, so an answer is under way until it has left the socket.
        if (m_answering.contains(it.key()) || it.key()->bytesToWrite() > 0)
            ++count;
    }
    return count;
}

void HttpTestServer::closeAllConnections()
{
    const auto sockets = m_buffers.keys();
    // Clearing the lists before aborting makes the disconnected handler's remove() fail, so each
    // socket is scheduled for deletion only once, here.
    m_buffers.clear();
    m_answering.clear();
    for (QTcpSocket *s : sockets) {
        s->abort();
        s->deleteLater();
    }
}

void HttpTestServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Parented to the server so sockets not yet deleted go with it.
        socket->setParent(this);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_answering.remove(socket);
            // remove() succeeds only while the socket is listed, so a socket already dropped
            // elsewhere is not deleted twice.
            if (m_buffers.remove(socket))
                socket->deleteLater();
        });
    }
}

void HttpTestServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    // A socket no longer listed has been dropped; its input is drained and ignored.
    if (it == m_buffers.end()) {
        socket->readAll();
        return;
    }
    QByteArray &buffer = it.value();
    buffer += socket->readAll();

    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // Head not complete yet: the bytes stay buffered and the whole buffer is parsed again on the
    // next read.
    if (headerEnd < 0)
        return;

    Request request;
    // Split on '\n' alone; trimmed() then removes each line's '\r'.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // E.g. "GET /x" has two parts and gets a 400; no further bytes are parsed on this connection.
    if (requestLine.size() != 3) {
        buffer.clear();
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        writeResponse(socket, request, Response::full(400, "bad request line"));
        return;
    }
    request.method = requestLine[0];
    request.target = requestLine[1];
    qint64 contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped; a later Content-Length
        // overrides an earlier one.
        if (colon <= 0)
            continue;
        Header h{line.left(colon).trimmed(), line.mid(colon + 1).trimmed()};
        if (h.first.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = h.second.toLongLong();
        request.headers.append(h);
    }
    const qsizetype bodyStart = headerEnd + 4;
    // Body short of Content-Length: the buffer is kept and the head is parsed again once more
    // arrives.
    if (buffer.size() - bodyStart < contentLength)
        return; // wait for the rest of the body
    // Bytes past Content-Length are not part of the body: with a length of 5 and 7 bytes buffered,
    // 5 are taken.
    request.body = buffer.mid(bodyStart, contentLength);
    // One request per connection: anything after it is dropped. The socket
    // stays listed so closeAllConnections() can still reach it.
    buffer.clear();
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // Later bytes are drained rather than parsed; finish() restores parsing for keep-alive
    // answers.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });

    m_requests.append(request);
    // Marked before the signal and the answer, so finish() can unmark it and a silent answer stays
    // marked until its client goes.
    m_answering.insert(socket);
    Q_EMIT requestReceived(request);
    answer(socket, request);
}

void HttpTestServer::answer(QTcpSocket *socket, const Request &request)
{
    const QString path = request.path();
    Handler handler;
    // Exact method first, then "*", then the fallback, then a 404.
    if (auto it = m_routes.constFind({request.method, path}); it != m_routes.cend())
        handler = it.value();
    else if (auto any = m_routes.constFind({QByteArray("*"), path}); any != m_routes.cend())
        handler = any.value();
    else if (m_fallback)
        handler = m_fallback;
    const Response response = handler ? handler(request) : Response::full(404, "not found");
    // A silent answer writes nothing and never calls finish(), so the socket stays in m_answering.
    if (response.mode == Response::Mode::Silent)
        return;

    if (response.firstByteDelayMs > 0) {
        // During the delay the socket may be deleted (the QPointer turns null) or dropped from
        // m_buffers; either cancels the answer.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.firstByteDelayMs, this, [this, guard, request, response] {
            if (guard && m_buffers.contains(guard.data()))
                writeResponse(guard, request, response);
        });
        return;
    }
    writeResponse(socket, request, response);
}

void HttpTestServer::writeResponse(QTcpSocket *socket, const Request &request, const Response &response)
{
    const auto header = [&response](const QByteArray &name, const QByteArray &value) {
        // Applies to the framing headers written below too, since they go through the same lambda.
        return (response.lowerCaseHeaderNames ? name.toLower() : name) + ": " + value + "\r\n";
    };
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const Header &h : response.headers) {
        if (!isFramingHeader(h.first))
            head += header(h.first, h.second);
    }
    // Only answers whose end the client can see keep the connection: a full one with no missing
    // bytes, or a streamed, framed one that ends with its closing chunk. Endless answers always
    // close.
    const bool keepAlive = response.keepAlive && response.missingBytes == 0 &&
                           (response.mode == Response::Mode::Full ||
                            (response.mode == Response::Mode::Streamed && !response.unframed &&
                             !response.closeMidStream && !response.resetMidStream));
    head += header("Connection", keepAlive ? "keep-alive" : "close");
    // Unframed: the head ends at once and the raw chunks follow; writeChunks() then closes, since
    // finish() gets no keep-alive.
    if (response.mode == Response::Mode::Streamed && response.unframed) {
        socket->write(head + "\r\n");
        writeChunks(socket, response, 0);
        return;
    }
    if (response.mode == Response::Mode::Streamed || response.mode == Response::Mode::Endless) {
        head += header("Transfer-Encoding", "chunked") + "\r\n";
        socket->write(head);
        if (response.mode == Response::Mode::Streamed) {
            writeChunks(socket, response, 0);
            return;
        }
        const QByteArray start = response.chunks.value(0).data;
        // An empty start is skipped because a zero-size chunk would end the chunked body.
        if (!start.isEmpty())
            socket->write(QByteArray::number(start.size(), 16) + "\r\n" + start + "\r\n");
        // Built once, e.g. a 9-byte repeated piece becomes "9\r\n" + piece + "\r\n".
        const QByteArray chunk =
            QByteArray::number(response.body.size(), 16) + "\r\n" + response.body + "\r\n";
        // Topped up as the client reads, until it goes away.
        connect(socket, &QTcpSocket::bytesWritten, socket,
                [this, socket, chunk] { writeEndless(socket, chunk); });
        writeEndless(socket, chunk);
        return;
    }
    // A 10-byte body with missingBytes 4 announces "Content-Length: 14"; keepAlive is then false,
    // so the connection closes after the 10 bytes.
    head +=
        header("Content-Length", QByteArray::number(response.body.size() + response.missingBytes)) + "\r\n";
    socket->write(head);
    // HEAD gets the length of the body without the body itself.
    if (request.method != "HEAD")
        socket->write(response.body);
    finish(socket, keepAlive);
}

void HttpTestServer::writeChunks(QTcpSocket *socket, const Response &response, int index)
{
    // Writes chunks in order until one has a delay or pacing has to wait; both resume at the same
    // index.
    while (index < response.chunks.size()) {
        const Chunk &chunk = response.chunks[index];
        if (chunk.delayMs > 0) {
            QPointer<QTcpSocket> guard(socket);
            // The copy has this chunk's delay zeroed, so resuming at the same index writes it
            // instead of waiting again.
            Response rest = response;
            rest.chunks[index].delayMs = 0;
            QTimer::singleShot(chunk.delayMs, this, [this, guard, rest, index] {
                if (guard && m_buffers.contains(guard.data()))
                    writeChunks(guard, rest, index);
            });
            return;
        }
        // More than 256 KiB still queued: resume on the next bytesWritten, once, since the
        // connection is single-shot.
        if (response.paced && socket->bytesToWrite() > pacedAhead) {
            QPointer<QTcpSocket> guard(socket);
            connect(
                socket, &QTcpSocket::bytesWritten, this,
                [this, guard, response, index] {
                    if (guard && m_buffers.contains(guard.data()))
                        writeChunks(guard, response, index);
                },
                Qt::SingleShotConnection);
            return;
        }
        if (response.unframed)
            socket->write(chunk.data);
        else if (!chunk.data.isEmpty())
            socket->write(QByteArray::number(chunk.data.size(), 16) + "\r\n" + chunk.data + "\r\n");
        ++index;
    }
    if (response.resetMidStream) {
        // Hands the queued chunks to the system as far as it can without blocking, since abort()
        // discards what is still queued.
        socket->flush();
        // A linger time of zero turns the close into a reset.
        const linger hard{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        // Unlisted before abort() so the disconnected handler does not schedule a second deletion.
        m_buffers.remove(socket);
        m_answering.remove(socket);
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Without the closing zero-length chunk the body ends unfinished.
    if (!response.closeMidStream && !response.unframed)
        socket->write("0\r\n\r\n");
    // Only a framed stream that ended with its closing chunk keeps the connection open.
    finish(socket, response.keepAlive && !response.closeMidStream && !response.unframed);
}

void HttpTestServer::writeEndless(QTcpSocket *socket, const QByteArray &chunk)
{
    // Stops topping up once the socket was dropped or its client left.
    if (!m_buffers.contains(socket) || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Keeps four chunks queued: a 100-byte chunk is written until 400 bytes or more wait, and each
    // bytesWritten tops it up again.
    while (socket->bytesToWrite() < 4 * chunk.size()) {
        // The limit counts bytes of every endless answer together; reaching it drops this
        // connection.
        if (m_endlessLimit > 0 && m_endlessBytes >= m_endlessLimit) {
            socket->abort();
            return;
        }
        socket->write(chunk);
        m_endlessBytes += chunk.size();
    }
}

void HttpTestServer::finish(QTcpSocket *socket, bool keepAlive)
{
    m_answering.remove(socket);
    // The connection may already be gone; then it is only closed.
    if (keepAlive && m_buffers.contains(socket)) {
        // Back to reading: the client's next request may come on this connection.
        disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Bytes that arrived during the answer raise no new readyRead, so they are parsed now.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
        return;
    }
    // disconnectFromHost() sends what is buffered before closing.
    socket->disconnectFromHost();
}
