/*
 * Runs a web search on DuckDuckGo's HTML page and returns its organic results. search builds the
 * address with searchUrl and fetches it without cookies under the results cap. It turns bad
 * statuses into StylistError sentences, then decodes and parses the page on a worker thread.
 * parseResults cuts the page into result blocks and takes each link and snippet. unwrapRedirect
 * turns the service's "/l/" links into the addresses they lead to.
 */
#include "readers/websearch.h"

#include "model/stylisterror.h"
#include "readers/htmltext.h"
#include "readers/tagmatch.h"
#include "readers/webfetch.h"

#include <QCoro/QCoroFuture>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrlQuery>
#include <QtConcurrent>

namespace WebSearch {
namespace {

constexpr auto patternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// The result link, `<a[^>]*class="result__a"[^>]*href="([^"]+)"[^>]*>([\s\S]*?)</a>`,
// matched as head and body: group 1 the address, the body the link text.
const QString resultLinkHead = QStringLiteral("<a[^>]*class=\"result__a\"[^>]*href=\"([^\"]+)\"[^>]*>");
const QString snippetPattern = QStringLiteral("class=\"result__snippet\"[^>]*>([\\s\\S]*?)</a>");
const QString blockMarker = QStringLiteral("<div class=\"result results_links");

// The service's own domain (the endpoint's host without its first label);
// its "/l/" links are redirects to the real result. Fixed to the service even
// when a test fetches the page from elsewhere.
QString serviceDomain()
{
    const QString host = searchEndpoint().host();
    // Drops everything up to the first dot: "html.duckduckgo.com" gives "duckduckgo.com".
    return host.mid(host.indexOf(u'.') + 1);
}

} // namespace

QUrl searchEndpoint()
{
    return QUrl(QStringLiteral("https://html.duckduckgo.com/html/"));
}

std::optional<QUrl> searchUrl(const QUrl &endpoint, const QString &query)
{
    // A relative endpoint has no host to send to, so it gives no address.
    if (!endpoint.isValid() || endpoint.isRelative())
        return std::nullopt;
    QUrl url = endpoint;
    // Fully encoded by hand: left to QUrlQuery, "+" would travel as itself and
    // reach the service as a space ("c++" searched as "c").
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)),
                 QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QCoro::Task<QList<SearchHit>> search(QString query, int limit, CancelToken token, QUrl endpoint,
                                     int deadlineMs)
{
    const std::optional<QUrl> url = searchUrl(endpoint, query);
    if (!url)
        throw StylistError(QStringLiteral("That search couldn't be sent."));

    WebFetch::Request request;
    request.url = *url;
    request.headers = {{"User-Agent", WebFetch::browserUserAgent},
                       {"Accept", "text/html,application/xhtml+xml"},
                       {"Accept-Language", "en-US,en;q=0.9"}};
    request.maxBytes = WebFetch::resultsCap;
    request.cookies = false;
    request.deadlineMs = deadlineMs;

    const WebFetch::Response response = co_await WebFetch::get(request, token);
    // Status 0 means no HTTP answer. Either the endpoint was no http(s) address, or its first
    // address was refused as private.
    if (response.status == 0)
        throw StylistError(QStringLiteral("DuckDuckGo didn't answer."));
    // Any other non-200, a redirect WebFetch declined to follow included, is reported with its
    // number.
    if (response.status == 202 || response.status == 403 || response.status == 429)
        throw StylistError(
            QStringLiteral("DuckDuckGo is limiting requests. Try the search again in a minute."));
    if (response.status != 200)
        throw StylistError(QStringLiteral("DuckDuckGo answered with HTTP ") +
                           QString::number(response.status) + QLatin1Char('.'));
    // A body cut at the results cap is not parsed, even under status 200.
    if (response.tooLarge)
        throw StylistError(QStringLiteral("DuckDuckGo's answer wasn't readable."));

    // The future is a named local: g++ 12 mishandles a lambda temporary
    // inside co_await.
    QFuture<std::optional<QList<SearchHit>>> parsing = QtConcurrent::run([body = response.body] {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(body);
        // The whole body is decoded in one call, so a single invalid UTF-8 sequence marks the
        // answer unreadable.
        return utf8.hasError() ? std::nullopt : std::optional<QList<SearchHit>>(parseResults(text));
    });
    const std::optional<QList<SearchHit>> hits = co_await parsing;
    // The worker doesn't see the token, so a cancel during parsing is noticed only once it
    // returns.
    token.throwIfCancelled();
    if (!hits)
        throw StylistError(QStringLiteral("DuckDuckGo's answer wasn't readable."));
    // A negative limit gives an empty list; a limit above the hit count gives every hit.
    co_return hits->mid(0, std::max(limit, 0));
}

QList<SearchHit> parseResults(const QString &html)
{
    QList<SearchHit> hits;
    const QList<QStringView> pieces =
        QStringView(html).split(blockMarker, Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Piece 0 is the text before the first block and is never read. Fewer than two pieces means no
    // result block at all.
    if (pieces.size() < 2)
        return hits;

    QSet<QString> seen;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString block = pieces.at(i).toString();
        // Only the block's first 120 characters are looked at for the ad marker.
        if (block.left(120).contains(QLatin1StringView("result--ad")))
            continue;
        // Built once, with the backtracking cap. The link text runs from the head's end to the
        // first "</a>" after it.
        static const QRegularExpression linkHead(TagMatch::boundedPattern(resultLinkHead), patternOptions);
        const auto link =
            TagMatch::element(block, linkHead, QLatin1StringView("<a"), QLatin1StringView("</a>"));
        if (!link)
            continue;
        // Group 1 is the href as written, entities still encoded. A link that unwraps to no
        // http(s) address drops its block.
        const auto target = unwrapRedirect(link->head.captured(1));
        if (!target)
            continue;
        const QString host = target->host();
        if (host.isEmpty())
            continue;
        const auto snippet = firstMatchGroups(block, snippetPattern);
        const QString snippetText = snippet && !snippet->isEmpty() ? cleanText(snippet->first()) : QString();
        const QString title = cleanText(block.mid(link->bodyStart, link->bodyEnd - link->bodyStart));
        if (title.isEmpty())
            continue;
        const QString url = target->toString(QUrl::FullyEncoded);
        // Addresses are compared fully encoded; the first block for an address wins.
        if (seen.contains(url))
            continue;
        seen.insert(url);
        hits.append(SearchHit{title, url, WebFetch::hostWithoutWww(*target), snippetText});
    }
    return hits;
}

std::optional<QUrl> unwrapRedirect(const QString &link)
{
    QString text = decodeEntities(link).trimmed();
    if (text.startsWith(QLatin1StringView("//")))
        text.prepend(QLatin1StringView("https:"));
    const QUrl url(text);
    if (!url.isValid())
        return std::nullopt;

    if (url.host().endsWith(serviceDomain()) &&
        url.path(QUrl::FullyEncoded).startsWith(QLatin1StringView("/l/"))) {
        const QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("uddg"))) {
            const QString value = query.queryItemValue(QStringLiteral("uddg"), QUrl::FullyDecoded);
            const QUrl target(value);
            if (!value.isEmpty() && target.isValid())
                return isWebURL(target);
        }
    }
    return isWebURL(url);
}

std::optional<QUrl> isWebURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url;
    return std::nullopt;
}

std::optional<QStringList> firstMatchGroups(const QString &text, const QString &pattern)
{
    const QRegularExpression re(pattern, patternOptions);
    // An invalid pattern and a text with no match both give nullopt. A group that took no part in
    // the match is listed as an empty string.
    if (!re.isValid())
        return std::nullopt;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList groups;
    for (int g = 1; g <= re.captureCount(); ++g)
        groups << m.captured(g);
    return groups;
}

} // namespace WebSearch
