/*
 * Fetches http and https addresses for the readers over HttpTransfer, one transfer per hop. get
 * runs the hops in a loop and tells each whether it may reach only public addresses. It turns the
 * transfer's end state into a response, a Cancelled or a TransportError, and follows redirects
 * itself. isPrivateAddress puts a QHostAddress into the socket address form that the transport's
 * own check takes.
 */
#include "readers/webfetch.h"

#include "base/httptransfer.h"
#include "readers/transporterror.h"

#include <QDeadlineTimer>
#include <QNetworkReply>
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace WebFetch {
namespace {

bool isRedirect(int status)
{
    // Only these five statuses are followed; any other 3xx comes back to the caller as it is.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

[[noreturn]] void throwTransportFailure(const HttpTransfer &transfer)
{
    using F = HttpTransfer::Failure;
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    // NoServer is read as a refused connection unless its text mentions resolving, which makes it
    // a host that wasn't found. None and Other stay UnknownNetworkError, which readerFailureText
    // words as a general connection failure.
    switch (transfer.failure()) {
    case F::NoServer:
        code = QNetworkReply::ConnectionRefusedError;
        if (transfer.failureText().contains(QLatin1String("resolve"), Qt::CaseInsensitive))
            code = QNetworkReply::HostNotFoundError;
        break;
    case F::Closed:
        code = QNetworkReply::RemoteHostClosedError;
        break;
    case F::Tls:
        code = QNetworkReply::SslHandshakeFailedError;
        break;
    case F::NotHttp:
        code = QNetworkReply::ProtocolFailure;
        break;
    case F::None:
    case F::Other:
        break;
    }
    throw TransportError(code, transfer.failureText());
}

} // namespace

bool isPrivateAddress(const QHostAddress &address)
{
    // The transport's own rule, which it applies to every address it connects.
    sockaddr_storage storage{};
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        auto *in = reinterpret_cast<sockaddr_in *>(&storage);
        in->sin_family = AF_INET;
        // toIPv4Address gives host byte order; sin_addr wants network order.
        in->sin_addr.s_addr = htonl(v4);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        in6->sin6_family = AF_INET6;
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(in6->sin6_addr.s6_addr, bytes.c, 16);
    } else {
        return true; // not an IP address at all: nothing to trust
    }
    return HttpTransfer::isPrivateAddress(reinterpret_cast<const sockaddr *>(&storage));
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
    token.throwIfCancelled();
    // The host the user gave may be in their own network; every other host
    // a page leads to is checked on the address actually connected.
    const QString trusted = request.trustedHost.value_or(request.url.host());
    // A deadlineMs of 0 or below puts no limit on the whole read; each hop's idle timeout still
    // applies.
    const QDeadlineTimer deadline =
        request.deadlineMs > 0 ? QDeadlineTimer(request.deadlineMs) : QDeadlineTimer(QDeadlineTimer::Forever);

    for (int redirects = 0;; ++redirects) {
        HttpTransfer transfer;
        HttpTransfer::Request hop;
        hop.url = url;
        hop.headers = request.headers;
        hop.maxBodyBytes = request.maxBytes;
        hop.cookies = request.cookies;
        // With no trustedHost, a request for shop.example may reach a private address on its first
        // hop, but a redirect to cdn.example may not. An empty trustedHost makes every hop
        // public-only.
        hop.publicOnly = trusted.isEmpty() || url.host().compare(trusted, Qt::CaseInsensitive) != 0;
        hop.idleTimeout = std::chrono::milliseconds(request.timeoutMs);
        // Each hop gets what is left of one shared deadline, clamped to at least 1 ms, so
        // redirects never restart the clock.
        if (!deadline.isForever())
            hop.deadline = std::max(
                std::chrono::milliseconds(1),
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
        transfer.start(hop, token);
        co_await transfer.finished();

        switch (transfer.end()) {
        case HttpTransfer::End::Running:
        // These three ends carry an HTTP answer and are read below; TooLarge keeps the partial
        // body and sets tooLarge.
        case HttpTransfer::End::Complete:
        case HttpTransfer::End::TooLarge:
            break;
        case HttpTransfer::End::Cancelled:
            throw Cancelled();
        case HttpTransfer::End::TimedOut:
            throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
        case HttpTransfer::End::RefusedPrivate:
            // Nothing was asked there. After a redirect the response stays
            // the redirect's, so the caller can say where it led.
            response.refusedPrivate = true;
            co_return response;
        case HttpTransfer::End::Failed:
            throwTransportFailure(transfer);
        }

        response.status = transfer.status();
        response.finalUrl = url;
        response.tooLarge = transfer.end() == HttpTransfer::End::TooLarge;
        response.body = transfer.body();
        const QByteArray location = transfer.header("Location");
        // A cut body is never followed as a redirect. With maxRedirects at 5, the sixth transfer's
        // answer is returned as it is, even when it is a redirect.
        if (!response.tooLarge && isRedirect(response.status) && !location.isEmpty() &&
            redirects < maxRedirects) {
            const QUrl target = url.resolved(QUrl(QString::fromUtf8(location)));
            // A target on a non-web scheme, or one that goes from https to plain http, ends the
            // loop with the redirect response itself.
            const bool downgrade = url.scheme().toLower() == QLatin1String("https") &&
                                   target.scheme().toLower() == QLatin1String("http");
            if (isWebScheme(target) && !downgrade) {
                url = target;
                continue;
            }
        }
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
