// Search result pages come from outside: the parse and the redirect
// unwrapping must take any text.
#include "readers/websearch.h"

#include <cstddef>
#include <cstdint>

namespace {
// The first byte picks a frame, so that mutations reach the link and snippet
// patterns and the redirect unwrapping.
QString framed(const QByteArray &input)
{
    if (input.isEmpty())
        return QString();
    const QString rest = QString::fromUtf8(input.mid(1));
    switch (static_cast<unsigned char>(input.at(0)) % 3) {
    case 1:
        return QStringLiteral(
                   "<div class=\"result results_links web-result\"><a rel=\"nofollow\" class=\"result__a\" "
                   "href=\"//duckduckgo.com/l/?uddg=") +
               rest + QStringLiteral("</a><a class=\"result__snippet\" href=\"#\">s</a></div>");
    case 2:
        return QStringLiteral("<div class=\"result results_links web-result\">") + rest;
    default:
        return rest;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = framed(input);
    const QList<SearchHit> hits = WebSearch::parseResults(text);
    for (const SearchHit &hit : hits) {
        // Every hit is a web address with a host and a title.
        const QUrl url(hit.url);
        if (hit.title.isEmpty() || !WebSearch::isWebURL(url) || url.host().isEmpty())
            __builtin_trap();
    }
    (void)WebSearch::unwrapRedirect(QString::fromUtf8(input));
    return 0;
}
