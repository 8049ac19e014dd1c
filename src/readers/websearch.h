#pragma once

#include "base/cancel.h"
#include "model/searchhit.h"
#include "readers/webfetch.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <optional>

// Web search through DuckDuckGo's HTML results page. Keeps no state.
namespace WebSearch {

// The HTML results page of the search service.
QUrl searchEndpoint();

// Asks `endpoint` (the service unless a test points it elsewhere) for `query`
// and gives at most `limit` hits in page order. Throws StylistError for HTTP
// and decoding failures, TransportError when the service never answered or
// took longer than `deadlineMs` in all (a page read's deadline: a service
// that trickles is never idle), Cancelled when the token fires.
QCoro::Task<QList<SearchHit>> search(QString query, int limit, CancelToken token = {},
                                     QUrl endpoint = searchEndpoint(),
                                     int deadlineMs = WebFetch::pageDeadlineMs);

// The address asked for `query`: the endpoint with the single item "q", every
// character outside the unreserved set percent-encoded ("+" included).
std::optional<QUrl> searchUrl(const QUrl &endpoint, const QString &query);

// Every hit of a results page: ads, unusable links, empty titles and repeated
// targets are left out. Never fails.
QList<SearchHit> parseResults(const QString &html);

// The target of a result link: the service's "/l/?uddg=" redirect unwrapped,
// any other address as it is; only http(s) targets count.
std::optional<QUrl> unwrapRedirect(const QString &link);

// The address back when its scheme is http or https.
std::optional<QUrl> isWebURL(const QUrl &url);

// The texts of groups 1… of the pattern's first match (case-insensitive);
// none when the pattern does not compile or finds nothing.
std::optional<QStringList> firstMatchGroups(const QString &text, const QString &pattern);

} // namespace WebSearch
