/*
 * Checks how LinkReader turns a fetched shop page into a LinkRead of facts (title, brand, colour,
 * material, price, currency, description, image, host and source), and how LinkRead::summary
 * condenses them. Most slots are data-driven: each _data slot fills a row table, and QTest runs
 * the matching slot once per row. That slot fetches the row, calls one LinkReader entry point
 * (parse, pageText, priceValue, imageValue, brandValue, metaContent or findProduct), and compares
 * the result with the row's expectation. Whole-page results are compared through describe, so a
 * mismatch prints field by field. initTestCase runs before every other slot and fixes the locale
 * that the summary rows rely on.
 */
#include "model/answerlimits.h"
#include "readers/linkreader.h"
#include "readers/webfetch.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// These declarations let QTest columns and QFETCH carry these types.
Q_DECLARE_METATYPE(LinkRead)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPageParse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Each _data slot below builds the rows that its same-named test slot is run over.
    void shopPages_data();
    void shopPages();
    void precedence_data();
    void precedence();
    void priceForms_data();
    void priceForms();
    void imageForms_data();
    void imageForms();
    void brandForms();
    void metaTags_data();
    void metaTags();
    void productSearch();
    void hostDropsOnlyLeadingWww_data();
    void hostDropsOnlyLeadingWww();
    void pageText_data();
    void pageText();
    void latin1PageReadsItsAccents();
    void hostileShapesStillGiveTheFacts_data();
    void hostileShapesStillGiveTheFacts();
    void outsizedJsonLdIsPassedOver_data();
    void outsizedJsonLdIsPassedOver();
    void summary_data();
    void summary();
};

namespace {
// A present value is printed in quotes and an absent one as none, so an empty but present string
// shows as "" and differs from none.
QString opt(const std::optional<QString> &v)
{
    return v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("none");
}

// One line per field, so a failed comparison shows which fact differs.
QString describe(const LinkRead &r)
{
    // The price is printed with four decimals, so two prices that round alike at that precision
    // compare equal.
    return QStringList{QStringLiteral("url: ") + r.url,
                       QStringLiteral("host: ") + r.host,
                       QStringLiteral("title: \"") + r.title + QLatin1Char('"'),
                       QStringLiteral("brand: ") + opt(r.brand),
                       QStringLiteral("color: ") + opt(r.color),
                       QStringLiteral("material: ") + opt(r.material),
                       QStringLiteral("price: ") +
                           (r.price ? QString::number(*r.price, 'f', 4) : QStringLiteral("none")),
                       QStringLiteral("currency: ") + opt(r.currency),
                       QStringLiteral("description: ") + opt(r.description),
                       QStringLiteral("imageURL: ") + opt(r.imageURL),
                       QStringLiteral("source: ") + r.source}
        .join(QLatin1Char('\n'));
}

// The fixture is read from the pages folder of the test data and decoded as UTF-8; a file that
// cannot be opened stops the whole run with qFatal rather than failing one row.
QString fixture(const QString &name)
{
    QFile f(testsupport::dataPath(QStringLiteral("pages/") + name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// Only url, host and source are set; every other field keeps the LinkRead default, which the rows
// use to mean no fact was found.
LinkRead expected(const QString &url, const QString &host, const QString &source)
{
    LinkRead r;
    r.url = url;
    r.host = host;
    r.source = source;
    return r;
}

// The JSON is wrapped in the script element type that LinkReader reads as JSON-LD, followed by a
// newline.
QString jsonLD(const QString &json)
{
    return QStringLiteral("<script type=\"application/ld+json\">") + json + QStringLiteral("</script>\n");
}

// The given fragment is placed inside a minimal head; the body holds an h1, and rows that expect
// an empty title show that the h1 text is never taken as the title.
QString page(const QString &head)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">\n") + head +
           QStringLiteral("</head><body><main><h1>Shop</h1></main></body></html>");
}

// The URL has no leading www, so every row built on it expects the host shop.example.
const QString shopUrl = QStringLiteral("https://shop.example/p/42");
} // namespace

void TestPageParse::initTestCase()
{
    // Fixing US English keeps locale-dependent formatting, such as the grouping in "£1,299" in the
    // summary rows, from following the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each row pairs a saved page, the URL it is parsed against, and the complete expected read.
void TestPageParse::shopPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("url");
    QTest::addColumn<LinkRead>("want");

    {
        // Every fact from the product, although the page has Open Graph tags too.
        const QString url = QStringLiteral("https://www.northloom.example/products/fisherman-rib-jumper");
        // The expected host is the URL's host with its leading www removed.
        LinkRead r = expected(url, QStringLiteral("northloom.example"), QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Fisherman Rib Jumper");
        r.brand = QStringLiteral("Northloom");
        r.color = QStringLiteral("Ecru");
        r.material = QStringLiteral("100% merino wool");
        r.price = 189.0;
        r.currency = QStringLiteral("EUR");
        r.description = QStringLiteral("A heavyweight rib jumper, knitted in Donegal & finished by hand.");
        r.imageURL = QStringLiteral("https://cdn.northloom.example/files/frj-ecru-1.jpg?v=1699");
        QTest::newRow("product with offers list") << "shop-product-offers-list.html" << url << r;
    }
    {
        // The product is the second member of the second block's @graph; the
        // aggregate offer has only a low price, written with a decimal comma.
        const QString url = QStringLiteral("https://atelier-hanf.example/produkt/leinenhemd-salbei/");
        LinkRead r =
            expected(url, QStringLiteral("atelier-hanf.example"), QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Leinenhemd Salbei");
        r.brand = QStringLiteral("Atelier Hanf");
        r.price = 89.9;
        r.currency = QStringLiteral("EUR");
        r.description = QStringLiteral("Weites Hemd aus gewaschenem Leinen.");
        r.imageURL =
            QStringLiteral("https://atelier-hanf.example/wp-content/uploads/2024/03/leinenhemd-salbei.jpg");
        QTest::newRow("graph with aggregate offer") << "woocommerce-graph.html" << url << r;
    }
    {
        const QString url = QStringLiteral("https://www.maree.example/trench-miel");
        // With no usable product block, the Open Graph tags give the facts, and the source names
        // them.
        LinkRead r = expected(url, QStringLiteral("maree.example"), QStringLiteral("Open Graph"));
        r.title = QStringLiteral("Trench \"Marée\" en gabardine");
        r.brand = QStringLiteral("Marée Paris");
        r.price = 249.0;
        r.currency = QStringLiteral("EUR");
        r.description = QStringLiteral("Trench mi-long en gabardine de coton, couleur miel & ceinture.");
        r.imageURL = QStringLiteral("https://img.maree.example/trench-miel.jpg");
        QTest::newRow("open graph only, attributes reversed and upper case")
            << "opengraph-only.html" << url << r;
    }
    {
        const QString url = QStringLiteral("https://harlow.example/p/123");
        // The title element is the only source here, which the source string "title only" records.
        LinkRead r = expected(url, QStringLiteral("harlow.example"), QStringLiteral("title only"));
        r.title = QStringLiteral("Tweed Waistcoat & Cap Set | Harlow & Sons");
        QTest::newRow("title only, escaped twice") << "title-only.html" << url << r;
    }
}

void TestPageParse::shopPages()
{
    QFETCH(QString, file);
    QFETCH(QString, url);
    QFETCH(LinkRead, want);
    // Comparing describe texts rather than the reads themselves makes a failure list the differing
    // fields.
    QCOMPARE(describe(LinkReader::parse(fixture(file), QUrl(url))), describe(want));
}

void TestPageParse::precedence_data()
{
    // Every row is parsed against shopUrl, so only the head fragment changes between rows.
    QTest::addColumn<QString>("html");
    QTest::addColumn<LinkRead>("want");
    const QString host = QStringLiteral("shop.example");

    {
        // A product without a name takes og:title and hands the source to Open Graph, but keeps
        // its own colour and brand; og:site_name does not replace the product's brand.
        LinkRead r = expected(shopUrl, host, QStringLiteral("Open Graph"));
        r.title = QStringLiteral("OG Name");
        r.color = QStringLiteral("Navy");
        r.brand = QStringLiteral("Product Brand");
        QTest::newRow("product without name takes og:title and becomes Open Graph")
            << page(
                   jsonLD(R"({"@type":"Product","color":"Navy","brand":"Product Brand"})") +
                   R"(<meta property="og:title" content="OG Name"><meta property="og:site_name" content="Site">)")
            << r;
    }
    {
        // A name that trims to nothing still counts as the product's title, so neither og:title
        // nor the title element is consulted and the title stays empty.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        QTest::newRow("name of spaces ends empty, og:title and title element unread")
            << page(jsonLD(R"({"@type":"Product","name":"   "})") +
                    R"(<meta property="og:title" content="OG"><title>Element</title>)")
            << r;
    }
    {
        // With no JSON-LD at all, one og:image is enough to make the source Open Graph, while the
        // title still comes from the title element.
        LinkRead r = expected(shopUrl, host, QStringLiteral("Open Graph"));
        r.title = QStringLiteral("Wrap Dress");
        r.imageURL = QStringLiteral("https://cdn.shop.example/wrap.jpg");
        QTest::newRow("og:image with title element gives Open Graph")
            << page(
                   R"(<title>Wrap Dress</title><meta property="og:image" content="https://cdn.shop.example/wrap.jpg">)")
            << r;
    }
    {
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Coat");
        r.imageURL = QStringLiteral("https://shop.example/og.jpg");
        QTest::newRow("og:image fills a product's missing image, source stays")
            << page(jsonLD(R"({"@type":"Product","name":"Coat"})") +
                    R"(<meta property="og:image" content="/og.jpg">)")
            << r;
    }
    {
        // The product's GBP is dropped because it came without a price; the price 59 comes from
        // og:price:amount, and since no currency tag exists the currency ends as none.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Cardigan");
        r.price = 59.0;
        QTest::newRow("product currency without price is replaced by the tags, here by none")
            << page(jsonLD(R"({"@type":"Product","name":"Cardigan","offers":{"priceCurrency":"GBP"}})") +
                    R"(<meta property="og:price:amount" content="59">)")
            << r;
    }
    {
        // The amount "ask us" gives no price, yet the currency tag is still taken; price tags
        // alone do not make the source Open Graph.
        LinkRead r = expected(shopUrl, host, QStringLiteral("title only"));
        r.title = QStringLiteral("Scarf");
        r.currency = QStringLiteral("SEK");
        QTest::newRow("meta amount that is no number still sets the currency")
            << page(R"(<title>Scarf</title><meta property="product:price:amount" content="ask us">)"
                    R"(<meta property="og:price:currency" content="SEK">)")
            << r;
    }
    {
        // Both product:price tags win over both og:price tags, so the page gives 35 USD and not 99
        // CAD.
        LinkRead r = expected(shopUrl, host, QStringLiteral("title only"));
        r.title = QStringLiteral("Belt");
        r.price = 35.0;
        r.currency = QStringLiteral("USD");
        QTest::newRow("product:price tags come before og:price tags")
            << page(
                   R"(<title>Belt</title><meta property="og:price:amount" content="99"><meta property="og:price:currency" content="CAD">)"
                   R"(<meta property="product:price:amount" content="35.00"><meta property="product:price:currency" content="USD">)")
            << r;
    }
    {
        // Brand prefers og:site_name over product:brand, and description prefers og:description
        // over the name="description" tag.
        LinkRead r = expected(shopUrl, host, QStringLiteral("title only"));
        r.title = QStringLiteral("Cap");
        r.brand = QStringLiteral("Site Name");
        r.description = QStringLiteral("From og");
        QTest::newRow("site name before product:brand, og:description before name description")
            << page(
                   R"(<title>Cap</title><meta property="product:brand" content="Brand Tag">)"
                   R"(<meta property="og:site_name" content="Site Name"><meta name="description" content="From name">)"
                   R"(<meta property="og:description" content="From og">)")
            << r;
    }
    {
        // Unlike property tags, the description tag is matched only with name before content, so
        // this reversed tag gives no description.
        LinkRead r = expected(shopUrl, host, QStringLiteral("title only"));
        r.title = QStringLiteral("Boots");
        QTest::newRow("description with content before name is not found")
            << page(R"(<title>Boots</title><meta content="Reversed" name="description">)") << r;
    }
    {
        // The trailing comma makes the first block invalid JSON, so it is skipped; the product is
        // then found as the second entry of the second block's list.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Second block");
        QTest::newRow("invalid JSON-LD block is skipped")
            << page(
                   jsonLD(R"({"@type":"Product","name":"Broken",})") +
                   jsonLD(
                       R"([{"@type":"Organization","name":"Org"},{"@type":"Product","name":"Second block"}])"))
            << r;
    }
    {
        // The @type list starts with Thing, so this is no product and the title element gives the
        // title.
        LinkRead r = expected(shopUrl, host, QStringLiteral("title only"));
        r.title = QStringLiteral("Fallback");
        QTest::newRow("only the first @type word counts")
            << page(jsonLD(R"({"@type":["Thing","Product"],"name":"Not a product"})") +
                    R"(<title>Fallback</title>)")
            << r;
    }
    {
        // The product is found under mainEntity even with type IndividualProduct; its brand is a
        // list, which is rejected, so og:site_name fills the brand.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Nested");
        r.brand = QStringLiteral("Site");
        QTest::newRow("product under mainEntity; a list of brands is no brand")
            << page(
                   jsonLD(
                       R"({"@type":"ItemPage","mainEntity":{"@type":"IndividualProduct","name":"Nested","brand":["A","B"]}})") +
                   R"(<meta property="og:site_name" content="Site">)")
            << r;
    }
    {
        // A null price is taken as the offer's price, so lowPrice is not used as a fallback, while
        // the offer's currency EUR is still kept.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Null price");
        r.currency = QStringLiteral("EUR");
        QTest::newRow("offer whose price is null gives no price despite lowPrice")
            << page(jsonLD(
                   R"({"@type":"Product","name":"Null price","offers":{"price":null,"lowPrice":10,"priceCurrency":"EUR"}})"))
            << r;
    }
    {
        // One non-record entry in the offers list discards the whole list, so price 5 is not used;
        // the tag then supplies 12, and with no currency tag the currency stays none.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Mixed offers");
        r.price = 12.0;
        QTest::newRow("offers list with a non-record gives no offer; the tags then fill the price")
            << page(jsonLD(R"({"@type":"Product","name":"Mixed offers","offers":[{"price":5},"x"]})") +
                    R"(<meta property="product:price:amount" content="12">)")
            << r;
    }
    {
        // "<br> <p></p>" cleans to an empty but present description, which keeps the meta
        // description out; describe shows it as "" rather than none.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Empty description");
        r.description = QString();
        QTest::newRow("description that cleans to nothing stays present")
            << page(jsonLD(R"({"@type":"Product","name":"Empty description","description":"<br> <p></p>"})") +
                    R"(<meta name="description" content="Meta">)")
            << r;
    }
    {
        // The name has its outer whitespace and newline trimmed, but its entity is left undecoded.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("A &amp; B");
        QTest::newRow("product name is used as written")
            << page(jsonLD(R"({"@type":"Product","name":"  A &amp; B\n"})")) << r;
    }
    {
        // "//img.example/j.jpg" takes https from shopUrl.
        LinkRead r = expected(shopUrl, host, QStringLiteral("Open Graph"));
        r.title = QStringLiteral("Jacket");
        r.imageURL = QStringLiteral("https://img.example/j.jpg");
        QTest::newRow("protocol-relative image takes the page's scheme")
            << page(R"(<title>Jacket</title><meta property="og:image" content="//img.example/j.jpg">)") << r;
    }
    {
        // A value that does not resolve as a URL is kept exactly as found.
        LinkRead r = expected(shopUrl, host, QStringLiteral("schema.org/Product"));
        r.title = QStringLiteral("Odd image");
        r.imageURL = QStringLiteral("http://[not an address");
        QTest::newRow("image that cannot be resolved stays as found")
            << page(jsonLD(R"({"@type":"Product","name":"Odd image","image":"http://[not an address"})"))
            << r;
    }
    {
        // Even with no facts, the host still comes from the URL and the source is "title only",
        // with an empty title.
        LinkRead r = expected(shopUrl, host, QStringLiteral("title only"));
        QTest::newRow("nothing at all") << QStringLiteral("<html><body>hello</body></html>") << r;
        QTest::newRow("empty page") << QString() << r;
    }
}

void TestPageParse::precedence()
{
    QFETCH(QString, html);
    QFETCH(LinkRead, want);
    QCOMPARE(describe(LinkReader::parse(html, QUrl(shopUrl))), describe(want));
}

void TestPageParse::priceForms_data()
{
    // Each row is one JSON value as it might appear in an offer's price field.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<double>>("want");
    using P = std::optional<double>;
    QTest::newRow("number") << QJsonValue(29.99) << P(29.99);
    QTest::newRow("text") << QJsonValue(QStringLiteral("29.99")) << P(29.99);
    // A comma followed by groups of three digits is read as grouping, including the Indian lakh
    // form "1,29,999".
    QTest::newRow("thousands and point") << QJsonValue(QStringLiteral("1,299.00")) << P(1299.0);
    QTest::newRow("thousands only") << QJsonValue(QStringLiteral("1,299")) << P(1299.0);
    QTest::newRow("lakh grouping") << QJsonValue(QStringLiteral("1,29,999")) << P(129999.0);
    // A comma followed by one or two digits is read as the decimal point: "12,99" gives 12.99 and
    // "12,5" gives 12.5.
    QTest::newRow("decimal comma") << QJsonValue(QStringLiteral("12,99")) << P(12.99);
    QTest::newRow("decimal comma, one digit") << QJsonValue(QStringLiteral("12,5")) << P(12.5);
    // A dot before a comma is read as grouping, so "1.299,00" gives 1299.
    QTest::newRow("dot thousands, decimal comma") << QJsonValue(QStringLiteral("1.299,00")) << P(1299.0);
    QTest::newRow("exponent") << QJsonValue(QStringLiteral("1e3")) << P(1000.0);
    // Any character besides digits and separators rejects the text, even a single leading space.
    QTest::newRow("currency sign") << QJsonValue(QStringLiteral("$29.99")) << P();
    QTest::newRow("unit after") << QJsonValue(QStringLiteral("29.99 EUR")) << P();
    QTest::newRow("leading space") << QJsonValue(QStringLiteral(" 29.99")) << P();
    QTest::newRow("empty text") << QJsonValue(QStringLiteral("")) << P();
    // Texts that would parse to NaN, infinity or an overflow give no price.
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("nan")) << P();
    QTest::newRow("infinity") << QJsonValue(QStringLiteral("inf")) << P();
    QTest::newRow("huge") << QJsonValue(QStringLiteral("1e999")) << P();
    // Only numbers and texts can be prices; null, records and lists give none.
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << P();
    QTest::newRow("record") << QJsonValue(QJsonObject{{"value", 3}}) << P();
    QTest::newRow("list") << QJsonValue(QJsonArray{3}) << P();
}

void TestPageParse::priceForms()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<double>, want);
    const std::optional<double> got = LinkReader::priceValue(value);
    // Presence is compared first, so *got is dereferenced only when both sides hold a value;
    // QCOMPARE on doubles then uses Qt's fuzzy comparison.
    QCOMPARE(got.has_value(), want.has_value());
    if (want)
        QCOMPARE(*got, *want);
}

void TestPageParse::imageForms_data()
{
    // Each row is JSON text for an image field, written as it would appear on a page.
    QTest::addColumn<QString>("json");
    QTest::addColumn<std::optional<QString>>("want");
    using S = std::optional<QString>;
    QTest::newRow("text") << R"("a.jpg")" << S("a.jpg");
    // From a list, the first usable entry wins, so "a.jpg" is chosen over "b.jpg".
    QTest::newRow("list of texts") << R"(["a.jpg","b.jpg"])" << S("a.jpg");
    QTest::newRow("list of records") << R"([{"@type":"ImageObject","url":"u.jpg"}])" << S("u.jpg");
    // Nested lists are searched in order: null and a record without a URL are skipped until
    // "n.jpg" is reached inside the innermost list.
    QTest::newRow("nested list skipping unusable") << R"([null,[{"width":3},["n.jpg"]]])" << S("n.jpg");
    QTest::newRow("record with contentUrl") << R"({"contentUrl":"c.jpg"})" << S("c.jpg");
    // A url that is not text falls through to contentUrl.
    QTest::newRow("record url that is no text") << R"({"url":{"x":1},"contentUrl":"c.jpg"})" << S("c.jpg");
    QTest::newRow("number") << "3" << S();
    QTest::newRow("empty list") << "[]" << S();
}

void TestPageParse::imageForms()
{
    QFETCH(QString, json);
    QFETCH(std::optional<QString>, want);
    // Wrapping the text in brackets lets a bare string or number parse as a JSON document, and
    // first() takes it back out.
    const QJsonValue v = QJsonDocument::fromJson("[" + json.toUtf8() + "]").array().first();
    QCOMPARE(LinkReader::imageValue(v), want);
}

void TestPageParse::brandForms()
{
    // A brand may be plain text or a record with a text name; a non-text name, a list (unlike an
    // image) or null gives no brand.
    QCOMPARE(LinkReader::brandValue(QJsonValue(QStringLiteral("Acne"))), std::optional<QString>("Acne"));
    QCOMPARE(LinkReader::brandValue(QJsonObject{{"@type", "Brand"}, {"name", "Toast"}}),
             std::optional<QString>("Toast"));
    QCOMPARE(LinkReader::brandValue(QJsonObject{{"name", 3}}), std::nullopt);
    QCOMPARE(LinkReader::brandValue(QJsonArray{"A"}), std::nullopt);
    QCOMPARE(LinkReader::brandValue(QJsonValue()), std::nullopt);
}

void TestPageParse::metaTags_data()
{
    // Every row looks up og:title in the given markup.
    QTest::addColumn<QString>("html");
    QTest::addColumn<std::optional<QString>>("want");
    using S = std::optional<QString>;
    QTest::newRow("property first") << R"(<meta property="og:title" content="Shirt">)" << S("Shirt");
    QTest::newRow("content first") << R"(<meta content="Shirt" property="og:title" />)" << S("Shirt");
    // Tag name, attribute names and key are matched regardless of case.
    QTest::newRow("upper-case key and tag") << R"(<META PROPERTY="OG:TITLE" CONTENT="Shirt">)" << S("Shirt");
    QTest::newRow("single quotes, spaces around =")
        << R"(<meta property = 'og:title' content = 'Shirt'>)" << S("Shirt");
    QTest::newRow("entities decoded and trimmed")
        << R"(<meta property="og:title" content="  Tom &amp; Co  ">)" << S("Tom & Co");
    // A value ends at the first quote of either kind, so the rows expect "Levi".
    QTest::newRow("apostrophe cuts the content")
        << R"(<meta property="og:title" content="Levi's 501">)" << S("Levi");
    // An empty content in the property-first order lets the content-first order be tried, which
    // finds "Later".
    QTest::newRow("empty content falls to the other order")
        << R"(<meta property="og:title" content=""><meta content="Later" property="og:title">)" << S("Later");
    // Only the first tag matched in each order is read, so the second tag's "Second" is never
    // reached.
    QTest::newRow("only the first tag of an order is read")
        << R"(<meta property="og:title" content=""><meta property="og:title" content="Second">)" << S();
    QTest::newRow("key is matched literally") << R"(<meta property="ogXtitle" content="No">)" << S();
    // Both attributes must sit in the same tag.
    QTest::newRow("attribute in another tag does not count")
        << R"(<meta property="og:title"><meta content="Other">)" << S();
}

void TestPageParse::metaTags()
{
    QFETCH(QString, html);
    QFETCH(std::optional<QString>, want);
    QCOMPARE(LinkReader::metaContent(QStringLiteral("og:title"), html), want);
}

void TestPageParse::productSearch()
{
    // The text is parsed once to decide whether it is a list or a record, then parsed again to
    // pass findProduct the matching QJsonValue.
    const auto find = [](const char *json) {
        return LinkReader::findProduct(QJsonDocument::fromJson(json).isArray()
                                           ? QJsonValue(QJsonDocument::fromJson(json).array())
                                           : QJsonValue(QJsonDocument::fromJson(json).object()));
    };
    // ProductGroup and a lower-case product both count as products.
    QVERIFY(find(R"({"@type":"ProductGroup","name":"g"})"));
    QVERIFY(find(R"({"@type":"product","name":"p"})"));
    QVERIFY(find(R"({"@type":["Product","Thing"]})"));
    // Only the first word of an @type list is tested, and an empty list has no first word.
    QVERIFY(!find(R"({"@type":["Thing","Product"]})"));
    QVERIFY(!find(R"({"@type":[]})"));
    // The @graph members are searched, and the second member, the Product, is returned.
    QCOMPARE(find(R"({"@graph":[{"@type":"WebPage"},{"@type":"Product","name":"second"}]})")
                 ->value("name")
                 .toString(),
             QStringLiteral("second"));
    // The search descends through lists and through record values at any depth.
    QCOMPARE(find(R"([[{"x":{"y":[{"@type":"Product","name":"deep"}]}}]])")->value("name").toString(),
             QStringLiteral("deep"));
    // An Offer with a price is still no product.
    QVERIFY(!find(R"({"@type":"Offer","price":3})"));
}

void TestPageParse::hostDropsOnlyLeadingWww_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::newRow("leading www") << "https://www.shop.example/a"
                                 << "shop.example";
    QTest::newRow("upper case") << "https://WWW.Shop.Example/a"
                                << "shop.example";
    QTest::newRow("www inside") << "https://shop.www.example/a"
                                << "shop.www.example";
    QTest::newRow("www in a label") << "https://cdn.wwwshop.example/a"
                                    << "cdn.wwwshop.example";
    QTest::newRow("four w") << "https://wwww.shop.example/a"
                            << "wwww.shop.example";
    // A file URL has no host, so the host is empty.
    QTest::newRow("no host") << "file:///tmp/a.html"
                             << "";
}

void TestPageParse::hostDropsOnlyLeadingWww()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    // An empty page is enough to test the host, which comes only from the URL.
    QCOMPARE(LinkReader::parse(QString(), QUrl(url)).host, host);
}

void TestPageParse::pageText_data()
{
    // Each row is raw response bytes, with the text pageText should give, or none.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<QString>>("want");
    using S = std::optional<QString>;
    QTest::newRow("utf-8") << QByteArray("<title>Caf\xC3\xA9</title>") << S("<title>Café</title>");
    // Bytes that are not valid UTF-8 are read as Latin-1, and the carriage return, line feed and
    // tab are kept as text.
    QTest::newRow("latin-1") << QByteArray("<title>Caf\xE9</title>\r\n\t") << S("<title>Café</title>\r\n\t");
    // A byte at the very end that could begin a UTF-8 sequence still makes the body Latin-1 rather
    // than an incomplete UTF-8 tail.
    QTest::newRow("latin-1 ending in a UTF-8 lead byte") << QByteArray("<title>Caf\xE9") << S("<title>Café");
    // UTF-16 text and PNG data are refused, giving none.
    QTest::newRow("utf-16") << QByteArray("\xFF\xFE<\0t\0i\0", 8) << S();
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << S();
    // An empty body gives an empty but present text.
    QTest::newRow("empty") << QByteArray() << S(QString());
}

void TestPageParse::pageText()
{
    QFETCH(QByteArray, body);
    QFETCH(std::optional<QString>, want);
    QCOMPARE(LinkReader::pageText(body), want);
}

void TestPageParse::latin1PageReadsItsAccents()
{
    // The page is built as text and encoded to Latin-1 bytes, so the accents arrive as single
    // bytes.
    const QByteArray body =
        QStringLiteral("<html><head><meta charset=\"iso-8859-1\"><title>Robe d'\u00E9t\u00E9 \u00B7 "
                       "C\u00F4t\u00E9 Sud</title><meta name=\"description\" content=\"Cr\u00E8me, "
                       "lin lav\u00E9\"></head></html>")
            .toLatin1();
    const auto text = LinkReader::pageText(body);
    // If pageText refused the bytes, the test stops here before dereferencing.
    QVERIFY(text);
    const LinkRead r = LinkReader::parse(*text, QUrl(shopUrl));
    QCOMPARE(r.title, QStringLiteral("Robe d'\u00E9t\u00E9 \u00B7 C\u00F4t\u00E9 Sud"));
    QCOMPARE(r.description, std::optional<QString>(QStringLiteral("Cr\u00E8me, lin lav\u00E9")));
}

void TestPageParse::hostileShapesStillGiveTheFacts_data()
{
    // Each shape once made the patterns rescan the rest of the page from every
    // tag start; at these sizes that ran for minutes.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<QString>>("description");
    const QString facts = QStringLiteral(R"(<meta property="og:title" content="Real title">)"
                                         R"(<meta name="description" content="Real description">)");
    // Fifty thousand tag starts that never close come before the real tags, which must still be
    // found.
    QTest::newRow("unclosed meta starts")
        << QString(QStringLiteral("<meta content=\"x\" ").repeated(50'000)) + QStringLiteral(">") + facts
        << "Real title" << std::optional<QString>("Real description");
    // The final tag has no closing bracket, yet its og:title is still read; no description exists.
    QTest::newRow("unclosed meta starts, the last one holding a fact")
        << QString(QStringLiteral("<meta content=\"x\" ").repeated(20'000)) +
               QStringLiteral("<meta property=\"og:title\" content=\"Open title\"")
        << "Open title" << std::optional<QString>();
    // Thirty thousand unclosed JSON-LD blocks follow the real tags.
    QTest::newRow("unclosed script blocks")
        << facts + QStringLiteral("<script type=\"application/ld+json\">{").repeated(30'000) << "Real title"
        << std::optional<QString>("Real description");
    // The blocks share one closing tag at the end, and the title element after it is still read.
    QTest::newRow("script blocks closed only at the end")
        << QStringLiteral("<script type=\"application/ld+json\">{").repeated(30'000) +
               QStringLiteral("</script><title>T</title>")
        << "T" << std::optional<QString>();
    // No title start is ever closed, so the title stays empty.
    QTest::newRow("unclosed title starts")
        << QStringLiteral("<title>").repeated(100'000) << "" << std::optional<QString>();
}

void TestPageParse::hostileShapesStillGiveTheFacts()
{
    QFETCH(QString, html);
    QFETCH(QString, title);
    QFETCH(std::optional<QString>, description);
    // Only title and description are checked; the rows exist to make parsing finish with the facts
    // intact.
    const LinkRead r = LinkReader::parse(html, QUrl(shopUrl));
    QCOMPARE(r.title, title);
    QCOMPARE(r.description, description);
}

// A JSON-LD block is read within a typed answer's limits (its size, its
// objects and lists, their depth): past any of them it is passed over before
// Qt's parser builds its tree, which for such a block took hundreds of
// megabytes, and the page's other blocks and tags give the facts.
void TestPageParse::outsizedJsonLdIsPassedOver_data()
{
    QTest::addColumn<QString>("junk"); // a JSON value inside a product record
    QTest::addColumn<bool>("read");    // the record is within the limits

    // Builds a list of `lists` members, each nested `depth` deep; for example nested(2, 2) gives
    // "[[]]" twice, "[[]],[[]]" after the replace, then "[[[]],[[]]]".
    const auto nested = [](int lists, int depth) {
        return QStringLiteral("[") +
               (QString(depth, u'[') + QString(depth, u']'))
                   .repeated(lists)
                   .replace(QStringLiteral("]["), QStringLiteral("],[")) +
               QStringLiteral("]");
    };
    // 66 lists each 1,000 deep exceed the limits together, although one alone is read.
    QTest::newRow("lists nested 1,000 deep, 66 of them") << nested(66, 1000) << false;
    QTest::newRow("one list nested 1,000 deep") << nested(1, 1000) << true;
    // Nesting beyond what Qt's parser accepts is passed over.
    QTest::newRow("one list nested past the depth Qt reads") << nested(1, 1100) << false;
    // Seventy thousand small records are passed over on their count alone.
    QTest::newRow("70,000 small objects")
        << QStringLiteral("[") + QStringLiteral(R"({"a":1},)").repeated(70'000) + QStringLiteral("1]")
        << false;
    // The half-sized count is measured in characters against answerlimits::typedAnswerBytes, and
    // the row expects the block to be unread.
    QTest::newRow("a text past the typed answer's size")
        << QStringLiteral("\"") + QString(answerlimits::typedAnswerBytes / 2, u'x') + QStringLiteral("\"")
        << false;
    // The escaped quote does not end the text, so all 200,000 brackets lie inside one string, add
    // no depth, and the block is read.
    QTest::newRow("brackets inside a text count for nothing")
        << QStringLiteral("\"") + QString(100'000, u'[') + QStringLiteral("\\\"") + QString(100'000, u'{') +
               QStringLiteral("\"")
        << true;
}

void TestPageParse::outsizedJsonLdIsPassedOver()
{
    QFETCH(QString, junk);
    QFETCH(bool, read);
    // These tags alone give the title, price and currency when the junk block is passed over.
    const QString tags = QStringLiteral(R"(<meta property="og:title" content="Wool coat">)"
                                        R"(<meta property="product:price:amount" content="120">)"
                                        R"(<meta property="product:price:currency" content="EUR">)");
    // The junk sits as a member of a named Product, so reading the block would make "Junk" the
    // title.
    const QString junkBlock =
        jsonLD(QStringLiteral(R"({"@type":"Product","name":"Junk","junk":)") + junk + QStringLiteral("}"));
    const QString goodBlock = jsonLD(QStringLiteral(
        R"({"@type":"Product","name":"Wool coat","offers":{"price":120,"priceCurrency":"EUR"}})"));

    // Alone, with the page's tags.
    LinkRead r = LinkReader::parse(page(junkBlock + tags), QUrl(shopUrl));
    QCOMPARE(r.title, read ? QStringLiteral("Junk") : QStringLiteral("Wool coat"));
    QCOMPARE(r.source, read ? QStringLiteral("schema.org/Product") : QStringLiteral("Open Graph"));
    if (!read) {
        QCOMPARE(r.price, std::optional<double>(120));
        QCOMPARE(r.currency, std::optional<QString>(QStringLiteral("EUR")));
    }
    // Before a block that is read.
    r = LinkReader::parse(page(junkBlock + goodBlock), QUrl(shopUrl));
    QCOMPARE(r.title, read ? QStringLiteral("Junk") : QStringLiteral("Wool coat"));
    if (!read)
        QCOMPARE(r.price, std::optional<double>(120));
}

void TestPageParse::summary_data()
{
    QTest::addColumn<LinkRead>("read");
    QTest::addColumn<QString>("want");
    // The text has 89 letters and then a pair of characters outside the Basic Multilingual Plane.
    const QString longText = QString(89, u'a') + QStringLiteral("\U0001F1EB\U0001F1F7 and more after ninety");
    {
        LinkRead r;
        r.material = QStringLiteral("Wool");
        r.price = 189.5;
        r.currency = QStringLiteral("EUR");
        r.color = QStringLiteral("Navy");
        r.description = QStringLiteral("Never shown");
        // Material, price and colour are joined with middle dots, and the description is left out;
        // 189.5 EUR is rounded to €190.
        QTest::newRow("material, price, colour")
            << r << QStringLiteral("Wool \u00B7 \u20AC190 \u00B7 Colour: Navy");
    }
    {
        LinkRead r;
        r.description = longText;
        // The expected text keeps the letters and the whole pair, which the row counts as ninety
        // characters, so the pair is not split and no ellipsis is added.
        QTest::newRow("description only, ninety characters")
            << r << QString(89, u'a') + QStringLiteral("\U0001F1EB\U0001F1F7");
    }
    {
        LinkRead r;
        r.price = 29.99;
        r.description = QStringLiteral("Not shown");
        // Without a currency, the price is shown in dollars, and 29.99 rounds to $30.
        QTest::newRow("price without currency is dollars, rounded") << r << QStringLiteral("$30");
    }
    {
        LinkRead r;
        r.price = 1299.0;
        r.currency = QStringLiteral("GBP");
        // GBP is shown as a pound sign, with grouping from the locale set in initTestCase.
        QTest::newRow("pounds with grouping") << r << QStringLiteral("\u00A31,299");
    }
    {
        LinkRead r;
        r.color = QStringLiteral("Sage");
        r.description = QStringLiteral("Not shown either");
        // A colour alone still hides the description.
        QTest::newRow("colour alone") << r << QStringLiteral("Colour: Sage");
    }
    // A read with no facts gives an empty summary.
    QTest::newRow("empty") << LinkRead() << QString();
}

void TestPageParse::summary()
{
    QFETCH(LinkRead, read);
    QFETCH(QString, want);
    QCOMPARE(read.summary(), want);
}

// The macro builds a main that runs the tests without a GUI application, and the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPageParse)
#include "tst_pageparse.moc"
