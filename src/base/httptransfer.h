#pragma once

#include "base/cancel.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <coroutine>
#include <memory>

struct sockaddr;
struct curl_sockaddr;
struct curl_slist;

// One HTTP request on libcurl, driven from the thread's Qt event loop (socket
// notifiers and one timer per thread). Every read of the web and of the model
// server goes through it, so that what a server can make the application do
// is decided here:
//   - only http and https, no redirect is ever followed by the library (the
//     callers decide each hop), TLS peers are verified against the system's
//     certificates;
//   - a body is read whole or streamed. A whole body stops the moment it
//     would pass its cap (tooLarge); a streamed one is held at most
//     `streamHoldBytes` ahead of its reader, the transfer waiting until the
//     reader takes it;
//   - a body is complete only when libcurl says so: a short Content-Length
//     body, a chunked body without its last chunk or a reset connection end
//     as failures;
//   - a request may be kept out of the private network: every connection it
//     opens to a loopback, link-local or private address is refused before
//     it is made (refusedPrivate), whatever the name resolved to;
//   - an idle time-out restarts on every sign of life (a streamed body's
//     bytes may be left to its reader to judge, keepAlive()); a request may
//     also have a deadline for the whole transfer; cancelling the token
//     removes the transfer at once.
//
// One coroutine at a time waits on a transfer. The transfer must live on the
// thread that started it.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 streamHoldBytes = 256 * 1024;

    struct Request
    {
        QUrl url;
        QByteArray method = "GET";
        QByteArray body; // sent when the method is not GET
        QList<std::pair<QByteArray, QByteArray>> headers;
        // A whole body stops past this many bytes; 0 streams the body instead.
        qint64 maxBodyBytes = 0;
        // Sends and keeps cookies in the one in-memory jar of the process.
        bool cookies = false;
        // Refuses every connection to a loopback, link-local or private address.
        bool publicOnly = false;
        std::chrono::milliseconds idleTimeout{15'000};
        // Whether the bytes of a streamed body restart the idle time-out.
        // Without, only headers, upload progress and keepAlive() do: the
        // reader knows which bytes are worth waiting for.
        bool bodyKeepsAlive = true;
        // The whole transfer ends (TimedOut) this long after it started; 0: never.
        std::chrono::milliseconds deadline{0};
    };

    enum class End {
        Running,
        Complete,       // libcurl read the whole answer
        TooLarge,       // the body passed its cap; `body` holds the cap
        TimedOut,       // no sign of life for the idle time-out, or the deadline passed
        Cancelled,      // the token fired
        RefusedPrivate, // a connection into the private network was refused
        Failed,         // no answer, or a cut one: see failure()
    };

    // How a transfer failed, in the terms the callers report.
    enum class Failure {
        None,
        NoServer, // resolving or connecting failed
        Closed,   // the connection closed or broke before the answer was whole
        Tls,      // no verified secure connection
        NotHttp,  // the reply was no HTTP
        Other,
    };

    // Starts the request at once. Call start() only once.
    HttpTransfer();
    ~HttpTransfer() override;
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    void start(const Request &request, CancelToken token = {});

    // Until the status line and headers are in, or the transfer ended.
    QCoro::Task<void> headers();
    // Streamed: until bytes can be taken or the transfer ended; false when
    // it ended with nothing left.
    QCoro::Task<bool> moreData();
    // Until the transfer ended.
    QCoro::Task<void> finished();

    // Streamed: the bytes received and not yet taken.
    QByteArray take();
    // Streamed, without a copy: the bytes received, valid until drop(), which
    // lets the transfer go on and keeps the buffer's room for the next ones.
    // Until then the transfer takes nothing more (libcurl holds what comes),
    // so the bytes stay put even if the reader runs the event loop.
    QByteArrayView pending()
    {
        m_lent = true;
        return m_buffer;
    }
    void drop();
    // Whole: the body read (up to the cap).
    const QByteArray &body() const { return m_buffer; }

    bool hasHeaders() const { return m_headersDone; }
    int status() const { return m_status; }
    // The first header of that name (any letter case); empty when absent.
    QByteArray header(QByteArrayView name) const;

    End end() const { return m_end; }
    Failure failure() const { return m_failure; }
    // libcurl's own description of a failure.
    QString failureText() const { return m_failureText; }

    // Restarts the idle time-out: the reader took something it could use.
    void keepAlive() { alive(); }

    // Ends the transfer now, for the reason given (a reader that saw enough).
    void abort(End why) { stop(why); }

    // Loopback, link-local, private, "this host" (0.0.0.0/8, ::) and
    // unique-local addresses, IPv4 ones also when written as IPv6.
    static bool isPrivateAddress(const sockaddr *address);

    // Tests: "host:port:address" entries every new transfer resolves by, so
    // that a name can stand for a loopback address.
    static void setTestResolves(const QStringList &entries);

private:
    class Driver;
    friend class Driver;

    struct Change
    {
        HttpTransfer *transfer;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { transfer->m_waiter = handle; }
        void await_resume() const noexcept {}
    };
    Change change() { return Change{this}; }
    void poke();
    void alive();
    void stop(End end);
    void finish(int code);

    static size_t onWrite(char *data, size_t size, size_t count, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static int onOpenSocket(void *self, int purpose, curl_sockaddr *address);
    static int onProgress(void *self, long long, long long, long long, long long);

    void *m_easy = nullptr;
    curl_slist *m_headerList = nullptr;
    curl_slist *m_resolveList = nullptr;
    QPointer<Driver> m_driver;
    Request m_request;
    QByteArray m_buffer;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    int m_status = 0;
    bool m_headersDone = false;
    bool m_paused = false;
    bool m_lent = false; // pending() was handed out and not yet dropped
    bool m_capPassed = false;
    bool m_refusedPrivate = false;
    char m_errorText[256] = {}; // libcurl's CURL_ERROR_SIZE
    End m_end = End::Running;
    Failure m_failure = Failure::None;
    QString m_failureText;
    long long m_lastUpload = 0;
    QTimer m_idle;
    QTimer m_deadline;
    bool m_wakePosted = false;
    std::coroutine_handle<> m_waiter;
    std::shared_ptr<HttpTransfer *> m_self;
};
