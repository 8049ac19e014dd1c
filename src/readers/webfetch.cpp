#include "readers/webfetch.h"

#include "readers/transporterror.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>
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

} // namespace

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
        Hop hop = co_await fetchOnce(request, url, token);
        response.status = hop.status;
        response.finalUrl = url;
        response.tooLarge = hop.tooLarge;
        if (isRedirect(hop.status) && !hop.location.isEmpty() && redirects < maxRedirects) {
            const QUrl target = url.resolved(QUrl(QString::fromUtf8(hop.location)));
            const bool downgrade = url.scheme().toLower() == QLatin1String("https") &&
                                   target.scheme().toLower() == QLatin1String("http");
            if (isWebScheme(target) && !downgrade) {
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
