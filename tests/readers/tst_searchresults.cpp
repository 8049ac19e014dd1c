/*
 * Checks how WebSearch handles a results page: parseResults turning result blocks into SearchHit
 * values, unwrapRedirect recovering the target of a redirect link, firstMatchGroups, and
 * searchUrl. block() and results() build the markup of one result and of a whole page. hits()
 * flattens hits into title | url | host | snippet lines, so a failed comparison shows readable
 * text. The data rows pin down which blocks are skipped, how titles and snippets are cleaned and
 * which links count as web addresses.
 */
#include "readers/websearch.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>
#include <QUrlQuery>

Q_DECLARE_METATYPE(std::optional<QString>)

class TestSearchResults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAResultsPage();
    void blocks_data();
    void blocks();
    void unwrapsRedirects_data();
    void unwrapsRedirects();
    void firstMatchGroups();
    void queryTravelsAsTyped_data();
    void queryTravelsAsTyped();
};

namespace {
// Builds one result block whose title link and snippet link share the address; classes is appended
// to the outer div's class list, which is where the ad marker goes.
QString block(const QString &link, const QString &title, const QString &snippet = QString(),
              const QString &classes = QStringLiteral("web-result "))
{
    QString b =
        QStringLiteral("<div class=\"result results_links results_links_deep ") + classes +
        QStringLiteral("\">\n<div class=\"links_main links_deep result__body\">\n<h2 class=\"result__title\">"
                       "<a rel=\"nofollow\" class=\"result__a\" href=\"") +
        link + QStringLiteral("\">") + title + QStringLiteral("</a></h2>\n");
    // Tests isNull, not isEmpty: a default QString, written {} in the rows, leaves the snippet
    // out, while an empty non-null string would write an empty snippet link.
    if (!snippet.isNull())
        b += QStringLiteral("<a class=\"result__snippet\" href=\"") + link + QStringLiteral("\">") + snippet +
             QStringLiteral("</a>\n");
    return b + QStringLiteral("</div></div>\n");
}

QString results(const QStringList &blocks)
{
    return QStringLiteral("<html><body><div id=\"links\" class=\"results\">\n") + blocks.join(QString()) +
           QStringLiteral("</div></body></html>");
}

QString hits(const QList<SearchHit> &list)
{
    QStringList lines;
    // A hit without a snippet still gets the last separator, so its line ends in a trailing | and
    // a space.
    for (const SearchHit &h : list)
        lines << h.title + QStringLiteral(" | ") + h.url + QStringLiteral(" | ") + h.host +
                     QStringLiteral(" | ") + h.snippet;
    return lines.join(QLatin1Char('\n'));
}
} // namespace

void TestSearchResults::readsAResultsPage()
{
    QFile f(testsupport::dataPath(QStringLiteral("pages/search-results.html")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The page is read as UTF-8 before parsing.
    const QList<SearchHit> got = WebSearch::parseResults(QString::fromUtf8(f.readAll()));
    // The expected list keeps a redirect with no target as the redirect address itself, and a
    // snippet that merely mentions result--ad does not drop its result.
    const QList<SearchHit> want = {
        {"Extra Fine Merino Crew Neck Jumper | UNIQLO UK",
         "https://www.uniqlo.example/uk/en/products/E450535?colour=09", "uniqlo.example",
         "Soft, smooth merino that's machine washable. Available in 14 colours & sizes XS&ndash;XXL."},
        {"Best merino crew necks under &pound;100? : r/malefashionadvice",
         "https://www.reddit.example/r/malefashionadvice/comments/q1x2/best_merino_crew/", "reddit.example",
         "I've been looking at \" merino \" options for a while."},
        {"Marcus Merino Crew \u2013 John Smedley", "https://johnsmedley.example/products/marcus",
         "johnsmedley.example", ""},
        {"Redirect without a target", "https://duckduckgo.com/l/?rut=4f4f", "duckduckgo.com", ""},
        {"Knitwear guide", "https://knitwear.example/guide", "knitwear.example",
         "Why some results are marked result--ad by mistake."},
    };
    QCOMPARE(hits(got), hits(want));
}

void TestSearchResults::blocks_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("want");
    const QString a = QStringLiteral("https://a.example/1");
    QTest::newRow("no marker") << QStringLiteral("<html><body>No results.</body></html>") << QString();
    // The block marker is matched in its exact case, so an uppercase DIV starts no block.
    QTest::newRow("marker with other case is no marker")
        << block(a, "A").replace(QStringLiteral("<div class=\"result"), QStringLiteral("<DIV class=\"result"))
        << QString();
    QTest::newRow("ad") << results({block(a, "Ad", {}, "result--ad")}) << QString();
    // The ad marker is only looked for near the start of a block; pushed 130 spaces in, past 120
    // characters, it is missed and the result is kept.
    QTest::newRow("ad marker past 120 characters")
        << results({block(a, "Late", {}, QString(130, u' ') + "result--ad")})
        << "Late | " + a + " | a.example | ";
    // A link that is not a web address is dropped, and parsing carries on to the next block.
    QTest::newRow("link without target is skipped, later one kept")
        << results({block("mailto:x@a.example", "Mail"), block(a, "Web")})
        << "Web | " + a + " | a.example | ";
    // A link starting with // is given https.
    QTest::newRow("protocol-relative direct link")
        << results({block("//www.b.example/x", "B")}) << "B | https://www.b.example/x | b.example | ";
    QTest::newRow("address without host") << results({block("https:///nohost", "X")}) << QString();
    // A title of only markup and space counts as empty, so its block is skipped without claiming
    // the address; the second block wins and the third, with the same address, is dropped as a
    // repeat.
    QTest::newRow("empty title does not mark the address as seen")
        << results({block(a, "<b> </b>"), block(a, "Second", "snip"), block(a, "Third")})
        << "Second | " + a + " | a.example | snip";
    // Tags are removed, entities including &nbsp; are decoded, and runs of white space are
    // squeezed to single spaces and trimmed.
    QTest::newRow("title and snippet cleaned")
        << results({block(a, " Tom &amp;\n <b>Co</b> ", "  &lt;new&gt;&nbsp; <i>in</i>  ")})
        << "Tom & Co | " + a + " | a.example | <new> in";
    // 30,000 unclosed result links come before the real block, and the parse must still reach it
    // and return it.
    QTest::newRow("many unclosed links before a real one")
        << results({QStringLiteral("<div class=\"result results_links\">") +
                        QStringLiteral("<a class=\"result__a\" href=\"x\">t").repeated(30'000),
                    block(a, "Real")})
        << "Real | " + a + " | a.example | ";
    // With href before class the link is not recognised at all, so the block yields nothing.
    QTest::newRow("link pattern wants class before href")
        << results({"<div class=\"result results_links\"><a href=\"" + a +
                    "\" class=\"result__a\">Swapped</a></div>"})
        << QString();
}

void TestSearchResults::blocks()
{
    QFETCH(QString, html);
    QFETCH(QString, want);
    QCOMPARE(hits(WebSearch::parseResults(html)), want);
}

void TestSearchResults::unwrapsRedirects_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<std::optional<QString>>("want");
    using S = std::optional<QString>;
    // The uddg value is percent-decoded once and becomes the result; the &amp; and the rut
    // parameter after it are not part of the target.
    QTest::newRow("protocol-relative redirect")
        << "//duckduckgo.com/l/?uddg=https%3A%2F%2Fwww.shop.example%2Fa%3Fb%3D1%26c%3D2&amp;rut=x"
        << S("https://www.shop.example/a?b=1&c=2");
    QTest::newRow("subdomain of the service")
        << "https://html.duckduckgo.com/l/?uddg=http%3A%2F%2Fa.example%2F" << S("http://a.example/");
    // A target with a file scheme is refused outright rather than falling back to the redirect
    // address.
    QTest::newRow("uddg that is no web address")
        << "//duckduckgo.com/l/?uddg=file%3A%2F%2F%2Fetc%2Fpasswd" << S();
    // Without a usable uddg the redirect address itself is returned, with https added.
    QTest::newRow("redirect without uddg")
        << "//duckduckgo.com/l/?kh=-1" << S("https://duckduckgo.com/l/?kh=-1");
    QTest::newRow("empty uddg") << "//duckduckgo.com/l/?uddg=" << S("https://duckduckgo.com/l/?uddg=");
    // Other paths of the service, and /l/ paths on other hosts, pass through unchanged.
    QTest::newRow("only /l/ paths are redirects")
        << "https://duckduckgo.com/y.js?uddg=https%3A%2F%2Fa.example"
        << S("https://duckduckgo.com/y.js?uddg=https%3A%2F%2Fa.example");
    QTest::newRow("other host with /l/") << "https://other.example/l/?uddg=https%3A%2F%2Fa.example"
                                         << S("https://other.example/l/?uddg=https%3A%2F%2Fa.example");
    // The target is decoded only once: %252B becomes %2B, still an encoded plus and not a space.
    QTest::newRow("plus in the target stays a plus")
        << "//duckduckgo.com/l/?uddg=https%3A%2F%2Fa.example%2Fsearch%3Fq%3Dc%252B%252B"
        << S("https://a.example/search?q=c%2B%2B");
    // Relative and javascript links have no web address to give.
    QTest::newRow("relative") << "/html/?q=x" << S();
    QTest::newRow("javascript") << "javascript:alert(1)" << S();
    QTest::newRow("trimmed") << "  https://a.example/  " << S("https://a.example/");
}

void TestSearchResults::unwrapsRedirects()
{
    QFETCH(QString, link);
    QFETCH(std::optional<QString>, want);
    const std::optional<QUrl> got = WebSearch::unwrapRedirect(link);
    // The comparison uses the fully encoded form, so an escaped character in the result shows as
    // its escape.
    QCOMPARE(got ? std::optional<QString>(got->toString(QUrl::FullyEncoded)) : std::nullopt, want);
}

void TestSearchResults::firstMatchGroups()
{
    // Only the first match's captures come back: M, not L.
    QCOMPARE(WebSearch::firstMatchGroups("Size M, size L", "size (\\w)"),
             std::optional<QStringList>(QStringList{"M"}));
    // A match without capture groups gives an empty list, which is distinct from no match.
    QCOMPARE(WebSearch::firstMatchGroups("abc", "b"), std::optional<QStringList>(QStringList{}));
    QCOMPARE(WebSearch::firstMatchGroups("abc", "x(y)"), std::nullopt);
    // An invalid pattern gives nullopt, the same as a miss, instead of throwing.
    QCOMPARE(WebSearch::firstMatchGroups("abc", "(unclosed"), std::nullopt);
}

void TestSearchResults::queryTravelsAsTyped_data()
{
    QTest::addColumn<QString>("query");
    // The rows hold characters a query string treats specially, plus non-ASCII text and the empty
    // query.
    QTest::newRow("plus") << "c++ knit";
    QTest::newRow("ampersand and equals") << "black & white=classic";
    QTest::newRow("percent and hash") << "50% off #1 dress";
    QTest::newRow("accents and emoji") << "robe d'\u00E9t\u00E9 \U0001F457";
    QTest::newRow("empty") << "";
}

void TestSearchResults::queryTravelsAsTyped()
{
    QFETCH(QString, query);
    const auto url = WebSearch::searchUrl(WebSearch::searchEndpoint(), query);
    QVERIFY(url);
    QCOMPARE(url->path(), QStringLiteral("/html/"));
    // No + appears anywhere in the encoded query, so a literal plus must be percent-encoded.
    QVERIFY(!url->query(QUrl::FullyEncoded).contains(u'+'));
    // A server splits the query at "&" and reads "+" as a space.
    QString raw = url->query(QUrl::FullyEncoded);
    QVERIFY(raw.startsWith(QStringLiteral("q=")));
    // Drops the q= prefix to leave only the encoded value.
    raw = raw.mid(2);
    QVERIFY(!raw.contains(u'&'));
    // Decoding as a server would, + to space and then the percent escapes, must give back the
    // query exactly as typed; the empty row leaves an empty value.
    QCOMPARE(QUrl::fromPercentEncoding(raw.replace(u'+', u' ').toLatin1()), query);
}

QTEST_GUILESS_MAIN(TestSearchResults)
#include "tst_searchresults.moc"
