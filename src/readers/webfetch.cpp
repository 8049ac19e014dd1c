#include "readers/webfetch.h"

#include "readers/transporterror.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <memory>

namespace WebFetch {
namespace {

// One manager per thread stands in for a shared session: it keeps the cookie
// jar and the connection pool. Redirects are ours to check, never Qt's.
QNetworkAccessManager &sharedNetwork()
{
    thread_local QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = new QNetworkAccessManager;
        QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            nam->setParent(app);
        else
            QObject::connect(QThread::currentThread(), &QThread::finished, nam, &QObject::deleteLater);
        nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *nam;
}

// A reply may finish inside its own signal, which is where the awaiting
// coroutine resumes; it is deleted once control is back in the event loop.
struct LaterDeleter
{
    void operator()(QNetworkReply *r) const { r->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, LaterDeleter>;

// Errors Qt raises for an HTTP status it did receive, as opposed to a
// transfer that broke (which may also carry a status, with a partial body).
bool isStatusError(QNetworkReply::NetworkError e)
{
    using E = QNetworkReply;
    if (e == E::NoError || e == E::ProtocolInvalidOperationError)
        return true;
    if (e >= E::ContentAccessDenied && e <= E::UnknownContentError)
        return e != E::ContentReSendError;
    return e >= E::InternalServerError && e <= E::UnknownServerError;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Hop
{
    int status = 0;
    QByteArray body;
    QByteArray location;
    bool tooLarge = false;
};

QCoro::Task<Hop> fetchOnce(const Request &request, QUrl url, CancelToken token)
{
    QNetworkRequest req(url);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!request.cookies) {
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    // TLS keeps Qt's default peer verification; no sslErrors handler ever
    // ignores a failure.

    ReplyPtr reply(sharedNetwork().get(req));
    QNetworkReply *r = reply.get();

    Hop hop;
    bool timedOut = false;
    bool stopped = false;
    // Aborting from inside one of the reply's own signals would finish it
    // re-entrantly; the abort waits for the event loop instead.
    auto stop = [r, &stopped] {
        if (stopped)
            return;
        stopped = true;
        QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
    };

    // Qt reports its own transfer time-out as a cancellation, so the idle
    // time-out is ours: any sign of life restarts it.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(request.timeoutMs);
    QObject::connect(&idle, &QTimer::timeout, &idle, [&] {
        timedOut = true;
        stop();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, &idle, [&] { idle.start(); });
    QObject::connect(r, &QNetworkReply::downloadProgress, &idle, [&](qint64, qint64 total) {
        idle.start();
        if (total > request.maxBytes) {
            hop.tooLarge = true;
            stop();
        }
    });
    QObject::connect(r, &QNetworkReply::readyRead, &idle, [&] {
        idle.start();
        if (stopped)
            return;
        hop.body += r->read(request.maxBytes + 1 - hop.body.size());
        if (hop.body.size() > request.maxBytes) {
            hop.tooLarge = true;
            stop();
        }
    });
    idle.start();

    co_await awaitReply(r, token);
    if (!stopped)
        hop.body += r->read(request.maxBytes + 1 - hop.body.size());
    if (hop.body.size() > request.maxBytes)
        hop.tooLarge = true;

    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (hop.tooLarge) {
        hop.status = status.toInt();
        co_return hop;
    }
    if (timedOut)
        throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
    if (!status.isValid() || !isStatusError(r->error())) {
        if (r->error() != QNetworkReply::NoError)
            throw TransportError(r->error(), r->errorString());
        co_return hop; // no HTTP answer
    }
    hop.status = status.toInt();
    hop.location = r->rawHeader("Location");
    co_return hop;
}

// Whether `host` is, or resolves to, any address in the private network.
// A name that does not resolve counts as private: it cannot be shown not to be.
QCoro::Task<bool> reachesPrivateNetwork(QString host, CancelToken token)
{
    const QHostAddress literal(host);
    if (!literal.isNull())
        co_return isPrivateAddress(literal);
    QFuture<QHostInfo> lookup = QtConcurrent::run(&QHostInfo::fromName, host);
    const QHostInfo info = co_await lookup;
    token.throwIfCancelled();
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty())
        co_return true;
    co_return std::any_of(addresses.begin(), addresses.end(), &isPrivateAddress);
}

} // namespace

bool isPrivateAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4); // also ::ffff:a.b.c.d
    if (isV4) {
        static const std::pair<quint32, int> ranges[] = {
            {0x00000000, 8},  // 0.0.0.0/8, "this host"
            {0x0A000000, 8},  // 10/8
            {0x7F000000, 8},  // 127/8
            {0xA9FE0000, 16}, // 169.254/16
            {0xAC100000, 12}, // 172.16/12
            {0xC0A80000, 16}, // 192.168/16
        };
        return std::any_of(std::begin(ranges), std::end(ranges), [v4](const auto &range) {
            return (v4 >> (32 - range.second)) == (range.first >> (32 - range.second));
        });
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return true; // not an IP address at all: nothing to trust
    return address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6) ||
           address.isInSubnet(QHostAddress(QStringLiteral("fe80::")), 10) ||
           address.isInSubnet(QHostAddress(QStringLiteral("fc00::")), 7);
}

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QCoro::Task<Response> get(Request request, CancelToken token)
{
    Response response;
    QUrl url = request.url;
    response.finalUrl = url;
    if (!isWebScheme(url))
        co_return response;

    for (int redirects = 0;; ++redirects) {
        auto fetching = fetchOnce(request, url, token);
        Hop hop = co_await std::move(fetching);
        response.status = hop.status;
        response.finalUrl = url;
        response.tooLarge = hop.tooLarge;
        if (isRedirect(hop.status) && !hop.location.isEmpty() && redirects < maxRedirects) {
            const QUrl target = url.resolved(QUrl(QString::fromUtf8(hop.location)));
            const bool downgrade = url.scheme().toLower() == QLatin1String("https") &&
                                   target.scheme().toLower() == QLatin1String("http");
            // A public page must not send the reader into the user's own
            // network; a link the user gave to such a host still works, and
            // so does a redirect back to that host.
            bool intoPrivateNetwork = false;
            if (isWebScheme(target) && !downgrade &&
                target.host().compare(request.url.host(), Qt::CaseInsensitive) != 0) {
                auto checking = reachesPrivateNetwork(target.host(), token);
                intoPrivateNetwork = co_await std::move(checking);
            }
            if (isWebScheme(target) && !downgrade && !intoPrivateNetwork) {
                url = target;
                continue;
            }
        }
        response.body = std::move(hop.body);
        co_return response;
    }
}

QString hostWithoutWww(const QUrl &url)
{
    const QString host = url.host();
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return host.mid(4);
    return host;
}

} // namespace WebFetch
