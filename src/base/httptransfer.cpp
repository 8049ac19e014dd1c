/*
 * Runs HTTP requests on the calling thread's Qt event loop through libcurl's multi-socket
 * interface and lets coroutines await headers, body chunks and the end. Each thread has one Driver
 * that owns a multi handle. libcurl's socket and timer callbacks become QSocketNotifiers and a
 * QTimer, and their firing calls act, which hands each completed handle to its transfer's finish.
 * The write, header, socket and progress callbacks fill a transfer's buffer and header list, and
 * poke resumes the one waiting coroutine later through a queued call. A transfer ends exactly
 * once, in stop, which records its End, stops its timers and takes it out of the driver.
 */
#include "base/httptransfer.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <arpa/inet.h>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// Extra resolve entries, read under the mutex because transfers start on any thread. Each transfer
// copies them at start, so a later change only affects later transfers.
QMutex g_resolveMutex;
QStringList g_testResolves;

// The one cookie jar of the process, shared by every transfer that asks for
// cookies, on any thread. It lives in memory only.
class CookieJar
{
public:
    static CURLSH *handle()
    {
        static CookieJar jar;
        return jar.m_share;
    }

private:
    CookieJar()
    {
        m_share = curl_share_init();
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // The jar itself is the user data, so the static lock and unlock callbacks can reach its
        // mutex.
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
    }
    // One mutex serves every data kind and both shared and exclusive access.
    static void lock(CURL *, curl_lock_data, curl_lock_access, void *self)
    {
        static_cast<CookieJar *>(self)->m_mutex.lock();
    }
    static void unlock(CURL *, curl_lock_data, void *self)
    {
        static_cast<CookieJar *>(self)->m_mutex.unlock();
    }

    CURLSH *m_share = nullptr;
    QMutex m_mutex;
};

void initCurlOnce()
{
    static std::once_flag once;
    // curl_global_init must run once, before the first multi handle. call_once does that even when
    // drivers are first made on several threads at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Reduces libcurl codes to coarse classes; any code not listed is Other. For example,
// CURLE_COULDNT_CONNECT gives NoServer and CURLE_PEER_FAILED_VERIFICATION gives Tls.
HttpTransfer::Failure failureOf(CURLcode code)
{
    using F = HttpTransfer::Failure;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return F::NoServer;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return F::Closed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return F::Tls;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return F::NotHttp;
    default:
        return F::Other;
    }
}

} // namespace

// The multi handle of one thread and the notifiers and timer that drive it,
// after libcurl's multi-socket examples: libcurl says which sockets to watch
// and when to wake it; the event loop tells it when a socket is ready.
class HttpTransfer::Driver : public QObject
{
public:
    static Driver *forThisThread()
    {
        // The QPointer clears itself when the driver is deleted, so the next call on this thread
        // makes a fresh one.
        thread_local QPointer<Driver> driver;
        if (!driver) {
            driver = new Driver;
            QCoreApplication *app = QCoreApplication::instance();
            // On the application's thread the driver goes with the application. On any other
            // thread it is deleted once that thread finishes.
            if (app && app->thread() == QThread::currentThread())
                driver->setParent(app);
            else
                QObject::connect(QThread::currentThread(), &QThread::finished, driver, &QObject::deleteLater);
        }
        return driver;
    }

    ~Driver() override
    {
        // A copy, because stop() calls remove(), which erases from the set being walked.
        const QSet<HttpTransfer *> running = m_transfers;
        for (HttpTransfer *t : running)
            t->stop(End::Cancelled);
        curl_multi_cleanup(m_multi);
    }

    void add(HttpTransfer *transfer)
    {
        m_transfers.insert(transfer);
        // Nothing is sent here. libcurl answers the add through onTimer, and the work runs later
        // on the event loop.
        curl_multi_add_handle(m_multi, transfer->m_easy);
    }

    void remove(HttpTransfer *transfer)
    {
        // Called both from stop() and from the destructor. Only a transfer still in the set is
        // taken out of the multi handle.
        if (!m_transfers.remove(transfer))
            return;
        curl_multi_remove_handle(m_multi, transfer->m_easy);
    }

private:
    // One per socket, attached through curl_multi_assign and passed back to onSocket as
    // `socketData`.
    struct Watch
    {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    Driver()
    {
        initCurlOnce();
        m_multi = curl_multi_init();
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Driver::onSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Driver::onTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        m_timer.setSingleShot(true);
        // When libcurl's timer expires, act runs with CURL_SOCKET_TIMEOUT so libcurl can handle
        // its own time-outs and retries.
        connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *socketData)
    {
        auto *driver = static_cast<Driver *>(self);
        auto *watch = static_cast<Watch *>(socketData);
        // The assignment is cleared so that a socket number reused later starts with a fresh
        // Watch.
        if (what == CURL_POLL_REMOVE) {
            if (watch)
                driver->release(watch);
            curl_multi_assign(driver->m_multi, socket, nullptr);
            return 0;
        }
        if (!watch) {
            watch = new Watch;
            curl_multi_assign(driver->m_multi, socket, watch);
        }
        // Both directions are set on every call. For example, CURL_POLL_IN enables the read
        // notifier and disables the write one.
        driver->watchFor(*watch, socket, QSocketNotifier::Read,
                         what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        driver->watchFor(*watch, socket, QSocketNotifier::Write,
                         what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
        return 0;
    }

    static int onTimer(CURLM *, long ms, void *self)
    {
        auto *driver = static_cast<Driver *>(self);
        // A negative time means libcurl wants no timer. Zero starts a timer that fires on the next
        // pass of the event loop.
        if (ms < 0)
            driver->m_timer.stop();
        else
            driver->m_timer.start(int(ms));
        return 0;
    }

    void watchFor(Watch &watch, curl_socket_t socket, QSocketNotifier::Type type, bool on)
    {
        std::unique_ptr<QSocketNotifier> &notifier = type == QSocketNotifier::Read ? watch.read : watch.write;
        // An unwanted direction is only disabled. The notifier is kept for when libcurl asks for
        // that direction again.
        if (!on) {
            if (notifier)
                notifier->setEnabled(false);
            return;
        }
        if (!notifier) {
            notifier = std::make_unique<QSocketNotifier>(socket, type);
            const int mask = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            connect(notifier.get(), &QSocketNotifier::activated, this,
                    [this, socket, mask] { act(socket, mask); });
        }
        notifier->setEnabled(true);
    }

    // A notifier may be the one whose signal is running: it is switched off
    // now and deleted from the event loop.
    void release(Watch *watch)
    {
        for (auto *n : {watch->read.release(), watch->write.release()}) {
            if (n) {
                n->setEnabled(false);
                n->deleteLater();
            }
        }
        delete watch;
    }

    void act(curl_socket_t socket, int mask)
    {
        int running = 0;
        curl_multi_socket_action(m_multi, socket, mask, &running);
        int left = 0;
        // Reads every queued message. A handle that was already stopped is no longer in the set,
        // so its late result is ignored.
        while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            HttpTransfer *transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode code = message->data.result;
            if (transfer && m_transfers.contains(transfer))
                transfer->finish(code);
        }
    }

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    QSet<HttpTransfer *> m_transfers;
};

// Queued wakes hold a weak copy of m_self. The copy fails to lock, or yields null, once the
// transfer is being destroyed, so the wake does nothing.
HttpTransfer::HttpTransfer() : m_self(std::make_shared<HttpTransfer *>(this))
{
    m_idle.setSingleShot(true);
    m_idle.setTimerType(Qt::PreciseTimer);
    // The idle timer is restarted by alive() on any sign of progress. The deadline bounds the
    // whole transfer. Either one ends it as TimedOut.
    connect(&m_idle, &QTimer::timeout, this, [this] { stop(End::TimedOut); });
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { stop(End::TimedOut); });
}

HttpTransfer::~HttpTransfer()
{
    *m_self = nullptr;
    // The easy handle leaves the multi handle before it is cleaned up.
    if (m_driver)
        m_driver->remove(this);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headerList);
    curl_slist_free_all(m_resolveList);
}

void HttpTransfer::start(const Request &request, CancelToken token)
{
    m_request = request;
    // An already-cancelled request makes no handle and no driver entry. Its end is already set, so
    // every await returns at once.
    if (token.isCancelled()) {
        m_end = End::Cancelled;
        return;
    }
    m_driver = Driver::forThisThread();
    CURL *easy = curl_easy_init();
    m_easy = easy;
    const QByteArray url = m_request.url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // libcurl writes a detailed failure message into this member buffer, and finish reads it.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so the caller sees a 3xx answer itself.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Stops libcurl from using signals, since it runs alongside other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Environment proxies are not used: the address connected is the one checked.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty string offers every encoding libcurl supports and has it decode the body.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // The socket opener sees each resolved address before a connection is made, which is where
    // publicOnly is enforced.
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &HttpTransfer::onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // Must be 0, or libcurl never calls the transfer-info callback.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    // A declared length past the cap ends the transfer before any body. The
    // body gets room for the cap at once: growing it step by step would
    // copy it, and hold twice its size at the copy.
    if (m_request.maxBodyBytes > 0) {
        // This limit only applies to a declared length. onWrite enforces the cap on the bytes
        // actually received.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_request.maxBodyBytes));
        m_buffer.reserve(m_request.maxBodyBytes);
    }
    // Any method other than GET is sent as a POST body with that verb. For example, "PUT" sends
    // the body as PUT. The body is read from m_request, which lives as long as the transfer.
    if (m_request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_request.body.constData());
        if (m_request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m_request.method.constData());
    }
    for (const auto &[name, value] : m_request.headers)
        m_headerList = curl_slist_append(m_headerList, QByteArray(name + ": " + value).constData());
    // No "100 Continue" round trip before a large body.
    m_headerList = curl_slist_append(m_headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headerList);

    if (m_request.cookies) {
        // An empty cookie file turns on libcurl's cookie engine without reading any file. The
        // share makes cookies common to all transfers that ask for them.
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(easy, CURLOPT_SHARE, CookieJar::handle());
    }
    {
        QMutexLocker lock(&g_resolveMutex);
        for (const QString &entry : std::as_const(g_testResolves))
            m_resolveList = curl_slist_append(m_resolveList, entry.toUtf8().constData());
    }
    if (m_resolveList)
        curl_easy_setopt(easy, CURLOPT_RESOLVE, m_resolveList);

    m_idle.setInterval(m_request.idleTimeout);
    m_idle.start();
    // The idle timer starts now, so a server that never answers still times out. The deadline is
    // only set when it is positive.
    if (m_request.deadline.count() > 0)
        m_deadline.start(m_request.deadline);
    token.onCancel(this, [this] { stop(End::Cancelled); });
    // Added last, so every option is in place before libcurl can act on the handle.
    m_driver->add(this);
}

void HttpTransfer::setTestResolves(const QStringList &entries)
{
    QMutexLocker lock(&g_resolveMutex);
    g_testResolves = entries;
}

bool HttpTransfer::isPrivateAddress(const sockaddr *address)
{
    quint32 v4 = 0;
    if (address->sa_family == AF_INET) {
        v4 = ntohl(reinterpret_cast<const sockaddr_in *>(address)->sin_addr.s_addr);
    } else if (address->sa_family == AF_INET6) {
        const in6_addr &a = reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a) || IN6_IS_ADDR_V4COMPAT(&a)) {
            // An IPv4 address carried in IPv6 sits in the last four bytes in network order, so it
            // is checked as IPv4.
            std::memcpy(&v4, a.s6_addr + 12, 4);
            v4 = ntohl(v4);
        } else {
            return IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_UNSPECIFIED(&a) || IN6_IS_ADDR_LINKLOCAL(&a) ||
                   (a.s6_addr[0] & 0xfe) == 0xfc;
        }
    } else {
        return true; // not an IP address at all: nothing to trust
    }
    static const std::pair<quint32, int> ranges[] = {
        {0x00000000, 8},  // 0.0.0.0/8, "this host"
        {0x0A000000, 8},  // 10/8
        {0x7F000000, 8},  // 127/8
        {0xA9FE0000, 16}, // 169.254/16
        {0xAC100000, 12}, // 172.16/12
        {0xC0A80000, 16}, // 192.168/16
    };
    for (const auto &[net, bits] : ranges) {
        if ((v4 >> (32 - bits)) == (net >> (32 - bits)))
            return true;
    }
    return false;
}

QByteArray HttpTransfer::take()
{
    m_lent = false;
    // The buffer is emptied before the unpause, because libcurl may call onWrite inside
    // curl_easy_pause. Unpausing is skipped once the transfer has ended.
    QByteArray bytes = std::exchange(m_buffer, {});
    if (m_paused && m_end == End::Running) {
        m_paused = false;
        // libcurl may hand over the held bytes right here.
        curl_easy_pause(m_easy, CURLPAUSE_CONT);
    }
    return bytes;
}

void HttpTransfer::drop()
{
    m_lent = false;
    // Unlike take(), this keeps the allocation, so a reader that drops chunks reuses one buffer.
    m_buffer.resize(0); // keeps its capacity
    if (m_paused && m_end == End::Running) {
        m_paused = false;
        curl_easy_pause(m_easy, CURLPAUSE_CONT);
    }
}

// Case-insensitive, and the first match wins. A missing header reads the same as an empty value.
QByteArray HttpTransfer::header(QByteArrayView name) const
{
    for (const auto &[n, value] : m_headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QCoro::Task<void> HttpTransfer::headers()
{
    while (m_end == End::Running && !m_headersDone)
        co_await change();
}

QCoro::Task<bool> HttpTransfer::moreData()
{
    // Returns false only once the transfer has ended with nothing left. Bytes that arrived before
    // the end still give true.
    while (m_buffer.isEmpty() && m_end == End::Running)
        co_await change();
    co_return !m_buffer.isEmpty();
}

QCoro::Task<void> HttpTransfer::finished()
{
    while (m_end == End::Running)
        co_await change();
}

void HttpTransfer::poke()
{
    // At most one wake is posted at a time, and only while a coroutine waits. The flag is cleared
    // when the wake runs, so later changes can post another.
    if (m_wakePosted || !m_waiter)
        return;
    m_wakePosted = true;
    std::weak_ptr<HttpTransfer *> self = m_self;
    // Never resumed from inside libcurl: the waiting coroutine may start or
    // end transfers itself.
    QMetaObject::invokeMethod(
        this,
        [self] {
            const auto alive = self.lock();
            if (!alive || !*alive)
                return;
            HttpTransfer *transfer = *alive;
            transfer->m_wakePosted = false;
            // The waiter is cleared before it resumes, so the resumed coroutine can await again
            // and register a new one.
            if (auto handle = std::exchange(transfer->m_waiter, {}))
                handle.resume();
        },
        Qt::QueuedConnection);
}

void HttpTransfer::alive()
{
    if (m_end == End::Running)
        m_idle.start();
}

void HttpTransfer::stop(End end)
{
    // The first end wins. For example, a cancel that arrives after Complete leaves the transfer
    // Complete.
    if (m_end != End::Running)
        return;
    m_end = end;
    m_idle.stop();
    m_deadline.stop();
    if (m_driver)
        m_driver->remove(this);
    poke();
}

// Precedence: a passed cap, then a refused private address, then a time-out, then any other
// failure. A body over the cap makes onWrite return 0. libcurl reports that as a write error, and
// it becomes TooLarge here.
void HttpTransfer::finish(int code)
{
    if (m_end != End::Running)
        return;
    End end = End::Complete;
    const auto result = CURLcode(code);
    if (result != CURLE_OK) {
        if (m_capPassed || result == CURLE_FILESIZE_EXCEEDED) {
            end = End::TooLarge;
            // The status of an answer refused on its declared length.
            long status = 0;
            curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
            // A status already taken from the headers is kept.
            if (m_status == 0)
                m_status = int(status);
        } else if (m_refusedPrivate) {
            end = End::RefusedPrivate;
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            end = End::TimedOut;
        } else {
            end = End::Failed;
            m_failure = failureOf(result);
            // The detailed buffer text is preferred, and libcurl's generic text is the fallback.
            m_failureText = QString::fromUtf8(m_errorText[0] ? m_errorText : curl_easy_strerror(result));
        }
    }
    stop(end);
}

size_t HttpTransfer::onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<HttpTransfer *>(self);
    const qint64 n = qint64(size * count);
    // Example with a cap of 1000, a buffer of 900 and a 300-byte chunk: room is 100, so 100 bytes
    // are kept, the cap is marked passed, and returning 0 makes libcurl abort the transfer.
    if (t->m_request.maxBodyBytes > 0) {
        // A whole body stops the moment it would pass its cap.
        const qint64 room = t->m_request.maxBodyBytes - t->m_buffer.size();
        if (n > room) {
            t->m_buffer.append(data, room);
            t->m_capPassed = true;
            return 0;
        }
    } else if (t->m_lent || t->m_buffer.size() >= streamHoldBytes) {
        // The reader is behind, or reading the buffer in place: libcurl
        // keeps these bytes and reads no more until take() or drop() lets
        // it go on.
        t->m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    t->m_buffer.append(data, n);
    // Body bytes restart the idle timer only for a capped body or when the request asks for it.
    if (t->m_request.bodyKeepsAlive || t->m_request.maxBodyBytes > 0)
        t->alive();
    t->poke();
    return size_t(n);
}

size_t HttpTransfer::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<HttpTransfer *>(self);
    const size_t n = size * count;
    QByteArrayView line(data, qsizetype(n));
    t->alive();
    // After an interim "100 Continue" followed by "200 OK", only the final answer's headers
    // remain.
    if (line.startsWith("HTTP/")) {
        // A new status line: an interim answer's headers do not count.
        t->m_headers.clear();
        t->m_headersDone = false;
        return n;
    }
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.isEmpty()) {
        long status = 0;
        curl_easy_getinfo(t->m_easy, CURLINFO_RESPONSE_CODE, &status);
        // A blank line ends a header block. A 1xx status leaves the headers unfinished, while a
        // final status, or 0, marks them done and wakes the reader.
        if (status >= 200 || status == 0 || status < 100) {
            t->m_status = int(status);
            t->m_headersDone = true;
            t->poke();
        }
        return n;
    }
    const qsizetype colon = trimmed.indexOf(':');
    // Lines with no name before a colon are skipped, and at most 200 headers are kept.
    if (colon > 0 && t->m_headers.size() < 200)
        t->m_headers.append({trimmed.first(colon).trimmed().toByteArray(),
                             trimmed.sliced(colon + 1).trimmed().toByteArray()});
    return n;
}

int HttpTransfer::onOpenSocket(void *self, int purpose, curl_sockaddr *address)
{
    auto *t = static_cast<HttpTransfer *>(self);
    // Only sockets for the main connection are opened; every other purpose is refused.
    if (purpose != CURLSOCKTYPE_IPCXN)
        return CURL_SOCKET_BAD;
    if (t->m_request.publicOnly && isPrivateAddress(&address->addr)) {
        t->m_refusedPrivate = true;
        return CURL_SOCKET_BAD;
    }
    // SOCK_CLOEXEC keeps the socket out of any child process started later.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int HttpTransfer::onProgress(void *self, long long, long long, long long, long long uploaded)
{
    auto *t = static_cast<HttpTransfer *>(self);
    // Only a change in uploaded bytes counts as activity here, since received data already
    // restarts the idle timer in the header and write callbacks.
    if (uploaded != t->m_lastUpload) {
        t->m_lastUpload = uploaded;
        t->alive();
    }
    return 0;
}
