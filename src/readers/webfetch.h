#pragma once

#include "base/cancel.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QUrl>
#include <optional>

// The one way the readers fetch outside addresses: pages, product photos and
// search result pages. Only http and https are fetched, bodies are capped,
// redirects stay on http(s) and TLS peers are always verified.
namespace WebFetch {

// A current desktop Linux browser, so shops serve their ordinary pages.
inline constexpr char browserUserAgent[] =
    "Mozilla/5.0 (X11; Linux x86_64; rv:140.0) Gecko/20100101 Firefox/140.0";

// Body caps: pages, search result pages, photos.
inline constexpr qint64 pageCap = 5 * 1024 * 1024;
inline constexpr qint64 resultsCap = 2 * 1024 * 1024;
inline constexpr qint64 photoCap = 20 * 1024 * 1024;

inline constexpr int defaultTimeoutMs = 15'000;
// The most a whole page read, or a whole photo download, may take, redirects
// included: a server that sends a byte now and then is never idle.
inline constexpr int pageDeadlineMs = 30'000;
inline constexpr int photoDeadlineMs = 30'000;
inline constexpr int maxRedirects = 5;

struct Request
{
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers; // the only fields set by us
    qint64 maxBytes = pageCap;
    bool cookies = true;              // use the shared cookie jar
    int timeoutMs = defaultTimeoutMs; // idle time without any data
    int deadlineMs = 0;               // the whole read, redirects included; 0: none
    // The host that may be on a loopback, link-local or private address: the
    // one the user gave. None: the request's own host; empty: no host.
    std::optional<QString> trustedHost;
};

struct Response
{
    // 0 when no HTTP answer came (an address that is not http or https).
    int status = 0;
    QUrl finalUrl;
    QByteArray body;
    // The body passed the cap; the transfer was stopped and `body` is partial.
    bool tooLarge = false;
    // The address, or the one a redirect led to, is in the private network
    // and not the trusted host's: nothing was asked of it. After a redirect
    // `status` is the redirect's; for the first address it is 0.
    bool refusedPrivate = false;
};

// True for http and https addresses, the only ones ever fetched.
bool isWebScheme(const QUrl &url);

// GET with the given header fields. Redirects are followed up to
// `maxRedirects` times while they stay on http(s) and do not go from https
// to http; a redirect refused for these reasons is answered as the redirect
// status itself. No host but the trusted one is ever connected on a private
// address (isPrivateAddress), checked on the address actually connected: such
// an address gives a response marked refusedPrivate. A body is whole only
// when the transport says so: a cut one is a TransportError.
// Throws TransportError when no whole HTTP answer came in time (idle or past
// the deadline: QNetworkReply::TimeoutError), Cancelled when the token fires.
QCoro::Task<Response> get(Request request, CancelToken token = {});

// Loopback, link-local and private addresses (and "this host", 0.0.0.0/8
// and ::), IPv4 ones also when written as IPv6.
bool isPrivateAddress(const QHostAddress &address);

// A host for people: as written, without a leading "www." label.
QString hostWithoutWww(const QUrl &url);

} // namespace WebFetch
