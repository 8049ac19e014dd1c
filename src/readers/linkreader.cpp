/*
 * Fetches a product page and builds a LinkRead from it, and downloads a product photo into an
 * ImageStore. read() fetches with browser-like headers and turns refusals and HTTP failures into
 * StylistError messages. It then decodes and parses the body on a worker thread. parse() layers
 * three sources: the first JSON-LD product record, then meta tags for fields still empty, then the
 * title element when no title was found; source names which of them supplied the data.
 * downloadImage answers none for transport errors, refusals, bad statuses, small bodies and store
 * errors, and throws Cancelled only when cancellation arrives after saving.
 */
#include "readers/linkreader.h"

#include "model/stylisterror.h"
#include "readers/htmltext.h"
#include "readers/tagmatch.h"
#include "readers/transporterror.h"
#include "readers/webfetch.h"
#include "stylist/strictjsonreader.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtConcurrent>
#include <cmath>

namespace LinkReader {
namespace {

// The three values parse writes into LinkRead::source; readMetaTags compares against
// titleOnlySource to tell whether a structured source already claimed the record.
const QString schemaSource = QStringLiteral("schema.org/Product");
const QString openGraphSource = QStringLiteral("Open Graph");
const QString titleOnlySource = QStringLiteral("title only");

constexpr auto patternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Only a JSON string counts: "color": 3 or an object under the key gives none.
std::optional<QString> textValue(const QJsonObject &record, QLatin1StringView key)
{
    const QJsonValue v = record.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// A list counts only when every entry is a string, and then only its first entry is used:
// ["Product","Thing"] gives "Product", ["Thing","Product"] gives "Thing", and ["Product", 1] gives
// an empty word.
QString typeWord(const QJsonObject &record)
{
    const QJsonValue type = record.value(QLatin1StringView("@type"));
    if (type.isString())
        return type.toString();
    if (type.isArray()) {
        const QJsonArray list = type.toArray();
        for (const QJsonValue &v : list)
            if (!v.isString())
                return {};
        return list.isEmpty() ? QString() : list.first().toString();
    }
    return {};
}

// Group 1 of the pattern's first match, entity-decoded and trimmed; none when
// it is empty, absent, or the pattern does not compile. Every match holds
// `key` (see TagMatch::firstWith).
std::optional<QString> firstContent(const QString &pattern, const QString &key, const QString &html)
{
    // The pattern is built per call from the escaped key, so its validity is checked rather than
    // assumed.
    const QRegularExpression re(TagMatch::boundedPattern(pattern), patternOptions);
    if (!re.isValid())
        return std::nullopt;
    const QRegularExpressionMatch m = TagMatch::firstWith(html, re, QLatin1StringView("<meta"), key);
    if (!m.hasMatch())
        return std::nullopt;
    const QString content = decodeEntities(m.captured(1)).trimmed();
    // A content attribute that is empty after decoding and trimming counts as absent, which lets
    // the caller's next fallback supply the field.
    if (content.isEmpty())
        return std::nullopt;
    return content;
}

// The offer of a product: the first of a list of offer records, or the one
// offer record.
std::optional<QJsonObject> offerOf(const QJsonObject &product)
{
    // A list with any non-object entry is refused whole, and so is an empty list. Otherwise the
    // first offer wins, even when a later one carries the price.
    const QJsonValue offers = product.value(QLatin1StringView("offers"));
    if (offers.isArray()) {
        const QJsonArray list = offers.toArray();
        if (list.isEmpty())
            return std::nullopt;
        for (const QJsonValue &v : list)
            if (!v.isObject())
                return std::nullopt;
        return list.first().toObject();
    }
    if (offers.isObject())
        return offers.toObject();
    return std::nullopt;
}

// Every field is assigned outright, so a key the record lacks ends up none or empty, and
// readMetaTags can fill it afterwards. The source becomes schema.org even when the record yields
// nothing.
void readProduct(const QJsonObject &p, LinkRead &r)
{
    r.source = schemaSource;
    r.title = textValue(p, QLatin1StringView("name")).value_or(QString());
    r.brand = brandValue(p.value(QLatin1StringView("brand")));
    r.color = textValue(p, QLatin1StringView("color"));
    r.material = textValue(p, QLatin1StringView("material"));
    if (const auto d = textValue(p, QLatin1StringView("description")))
        r.description = cleanText(*d);
    r.imageURL = imageValue(p.value(QLatin1StringView("image")));
    if (const auto offer = offerOf(p)) {
        // Once "price" is present, lowPrice is ignored even if the price is unreadable: "price":
        // null gives no price.
        const bool hasPrice = offer->contains(QLatin1StringView("price"));
        r.price = priceValue(offer->value(QLatin1StringView(hasPrice ? "price" : "lowPrice")));
        r.currency = textValue(*offer, QLatin1StringView("priceCurrency"));
    }
}

void readMetaTags(const QString &html, LinkRead &r)
{
    // Meta tags only fill gaps. An og:title relabels the source as Open Graph even after a schema
    // record, because that record supplied no name.
    if (r.title.isEmpty()) {
        if (const auto t = metaContent(QStringLiteral("og:title"), html)) {
            r.title = *t;
            r.source = openGraphSource;
        }
    }
    if (!r.imageURL) {
        if (const auto image = metaContent(QStringLiteral("og:image"), html)) {
            r.imageURL = image;
            // An og:image upgrades only a "title only" source, so a schema record keeps its label.
            if (r.source == titleOnlySource)
                r.source = openGraphSource;
        }
    }
    if (!r.description) {
        r.description = metaContent(QStringLiteral("og:description"), html);
        // Meta descriptions are only entity-decoded and trimmed in firstContent, not passed
        // through cleanText as the schema description is.
        if (!r.description)
            r.description = metaNameContent(QStringLiteral("description"), html);
    }
    if (!r.brand) {
        // og:site_name is tried before product:brand, so a page carrying both gives the site name.
        r.brand = metaContent(QStringLiteral("og:site_name"), html);
        if (!r.brand)
            r.brand = metaContent(QStringLiteral("product:brand"), html);
    }
    if (!r.price) {
        auto amount = metaContent(QStringLiteral("product:price:amount"), html);
        if (!amount)
            amount = metaContent(QStringLiteral("og:price:amount"), html);
        // Once a meta amount is found, the currency is taken from the meta tags as well, replacing
        // any schema currency, so price and currency come from the same place.
        if (amount) {
            r.price = priceText(*amount);
            r.currency = metaContent(QStringLiteral("product:price:currency"), html);
            if (!r.currency)
                r.currency = metaContent(QStringLiteral("og:price:currency"), html);
        }
    }
}

void readTitleElement(const QString &html, LinkRead &r)
{
    // "<title[^>]*>([\\s\\S]*?)</title>", matched as head and body.
    static const QRegularExpression head(TagMatch::boundedPattern(QStringLiteral("<title[^>]*>")),
                                         patternOptions);
    const auto title =
        TagMatch::element(html, head, QLatin1StringView("<title"), QLatin1StringView("</title>"));
    if (!title)
        return;
    // Shops escape their titles twice often enough ("&amp;amp;") to decode twice.
    const QString once =
        decodeEntities(html.mid(title->bodyStart, title->bodyEnd - title->bodyStart)).trimmed();
    // Decoding twice turns "Coat &amp;amp; Hat" into "Coat &amp; Hat" and then "Coat & Hat". A
    // title that is empty after the first pass leaves r.title untouched.
    if (!once.isEmpty())
        r.title = decodeEntities(once).trimmed();
}

} // namespace

// 401 and 403 get the sign-in wording; any other status, such as 500, becomes "<host> answered
// with HTTP 500." A URL with no host is named "That site".
QString failureText(const QUrl &url, int status)
{
    const QString host = url.host().isEmpty() ? QStringLiteral("That site") : url.host();
    if (status == 401 || status == 403)
        return host + QStringLiteral(" requires a sign-in or blocked the request.");
    return host + QStringLiteral(" answered with HTTP ") + QString::number(status) + QLatin1Char('.');
}

// read passes redirected as status != 0, which separates a refusal after an answer from a refusal
// of the address as given.
QString privateAddressText(const QUrl &url, bool redirected)
{
    if (!redirected)
        return QStringLiteral("That page is at a private address, which Threadwell doesn't read.");
    const QString host = url.host().isEmpty() ? QStringLiteral("That site") : url.host();
    return host + QStringLiteral(" sent the reader to a private address, which Threadwell doesn't read.");
}

QCoro::Task<LinkRead> read(QUrl url, CancelToken token, std::optional<QString> trustedHost, int deadlineMs)
{
    WebFetch::Request request;
    request.url = url;
    request.trustedHost = trustedHost;
    request.deadlineMs = deadlineMs;
    request.headers = {{"User-Agent", WebFetch::browserUserAgent},
                       {"Accept", "text/html,application/xhtml+xml"},
                       {"Accept-Language", "en-US,en;q=0.9"}};
    request.maxBytes = WebFetch::pageCap;
    request.cookies = true;

    const WebFetch::Response response = co_await WebFetch::get(request, token);
    // The order of the checks decides the message. A private-address refusal comes before the
    // no-answer case, and a non-2xx status comes before size, so an oversized error page is
    // reported as an HTTP failure.
    if (response.refusedPrivate)
        throw StylistError(privateAddressText(url, response.status != 0));
    if (response.status == 0)
        throw StylistError(QStringLiteral("That page didn't answer."));
    if (response.status < 200 || response.status > 299)
        throw StylistError(failureText(url, response.status));
    if (response.tooLarge)
        throw StylistError(QStringLiteral("That page is too large to read."));

    // Decoding and the patterns can take a while on a big page. The future is
    // a named local: g++ 12 mishandles a lambda temporary inside co_await.
    QFuture<std::optional<LinkRead>> parsing = QtConcurrent::run([body = response.body, url] {
        // The body and url are captured by value, so the worker owns its inputs while the
        // coroutine is suspended.
        const std::optional<QString> text = pageText(body);
        return text ? std::optional<LinkRead>(parse(*text, url)) : std::nullopt;
    });
    const std::optional<LinkRead> read = co_await parsing;
    // The worker cannot be interrupted, so cancellation is checked once it returns, and a
    // cancelled read throws instead of returning a result.
    token.throwIfCancelled();
    if (!read)
        throw StylistError(QStringLiteral("That page wasn't readable as text."));
    co_return *read;
}

QCoro::Task<std::optional<QString>> downloadImage(std::optional<QString> address, ImageStore store,
                                                  CancelToken token, std::optional<QString> userHost,
                                                  int deadlineMs)
{
    if (!address)
        co_return std::nullopt;
    const QUrl url(*address);
    if (!WebFetch::isWebScheme(url))
        co_return std::nullopt;

    WebFetch::Request request;
    request.url = url;
    request.headers = {{"User-Agent", WebFetch::browserUserAgent}};
    request.maxBytes = WebFetch::photoCap;
    request.trustedHost = userHost;
    request.deadlineMs = deadlineMs;

    WebFetch::Response response;
    try {
        response = co_await WebFetch::get(request, token);
    } catch (const TransportError &) {
        co_return std::nullopt;
    }
    // Any refusal, non-2xx status, cap overflow or body of 500 bytes or fewer ends with no photo
    // rather than an error.
    if (response.refusedPrivate || response.status < 200 || response.status > 299 || response.tooLarge ||
        response.body.size() <= 500)
        co_return std::nullopt;

    QFuture<std::optional<QString>> saving = QtConcurrent::run([body = response.body, store] {
        // The photo store checks what the header promises before decoding.
        try {
            // A StylistError from the store becomes none; a successful save yields the stored
            // name.
            return std::optional<QString>(store.saveData(body, ImageStore::MaxPixelSize));
        } catch (const StylistError &) {
            return std::optional<QString>();
        }
    });
    const std::optional<QString> name = co_await saving;
    if (token.isCancelled()) {
        // Nobody will record the name, so the photo would be an orphan.
        store.remove(name);
        throw Cancelled();
    }
    co_return name;
}

LinkRead parse(const QString &html, const QUrl &url)
{
    LinkRead r;
    // Stored fully encoded, so non-ASCII characters in the path come out percent-encoded.
    r.url = url.toString(QUrl::FullyEncoded);
    r.host = WebFetch::hostWithoutWww(url);
    r.source = titleOnlySource;

    // The call order sets precedence: schema fields first, then meta tags for gaps, then the title
    // element only when there is still no title.
    if (const auto product = jsonLDProduct(html))
        readProduct(*product, r);
    readMetaTags(html, r);
    if (r.title.isEmpty())
        readTitleElement(html, r);
    r.title = r.title.trimmed();

    if (r.imageURL) {
        const QUrl image(*r.imageURL);
        if (image.isValid()) {
            const QUrl resolved = url.resolved(image);
            if (resolved.isValid() && !resolved.isRelative())
                r.imageURL = resolved.toString(QUrl::FullyEncoded);
        }
    }
    return r;
}

std::optional<QString> pageText(const QByteArray &body)
{
    // The stateless decoder takes the whole body in one call, and any invalid UTF-8 sequence sets
    // hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // Latin-1 maps every byte to a character, so "not text" has to mean
    // something: binary data and UTF-16 carry C0 control bytes that pages
    // never hold.
    for (const char c : body) {
        const auto b = static_cast<unsigned char>(c);
        // Tab, LF, VT, FF and CR are allowed; any other byte below 0x20, such as the zero bytes of
        // UTF-16 ASCII, rejects the body.
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r')
            return std::nullopt;
    }
    return QString::fromLatin1(body);
}

std::optional<QJsonObject> jsonLDProduct(const QString &html)
{
    // "<script[^>]*type\\s*=\\s*["']application/ld\\+json["'][^>]*>([\\s\\S]*?)</script>",
    // matched as head and body.
    static const QRegularExpression head(
        TagMatch::boundedPattern(
            QStringLiteral("<script[^>]*type\\s*=\\s*[\"']application/ld\\+json[\"'][^>]*>")),
        patternOptions);
    TagMatch::Scanner scanner(html);
    // Blocks are read in page order. A block that fails to parse or holds no product moves the
    // scan past its end to the next block.
    for (qsizetype from = 0;;) {
        const auto block =
            scanner.element(head, QLatin1StringView("<script"), QLatin1StringView("</script>"), from);
        if (!block)
            return std::nullopt;
        from = block->end;
        // A block is read as a typed answer is, within the same limits: past
        // them (a runaway description, nested or endless lists) it is passed
        // over before Qt's parser builds anything, and the page's other
        // blocks and tags still read. A lone surrogate in it reads as U+FFFD.
        const std::optional<QJsonDocument> doc = StrictJsonReader::parseWithinLimits(
            QStringView(html).sliced(block->bodyStart, block->bodyEnd - block->bodyStart).trimmed());
        if (!doc || doc->isNull())
            continue;
        // Both an array and an object at the top are searched, so a product nested inside a graph
        // list is found by findProduct's recursion.
        const QJsonValue top = doc->isArray() ? QJsonValue(doc->array()) : QJsonValue(doc->object());
        if (auto product = findProduct(top))
            return product;
    }
}

// Depth first: arrays in index order, objects in QJsonObject's key order. The type test is a
// case-insensitive substring, so "ProductGroup" qualifies too. A matching record is returned
// without searching inside it.
std::optional<QJsonObject> findProduct(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject record = value.toObject();
        if (typeWord(record).contains(QLatin1StringView("product"), Qt::CaseInsensitive))
            return record;
        for (const QJsonValue &v : record)
            if (auto product = findProduct(v))
                return product;
        return std::nullopt;
    }
    if (value.isArray()) {
        const QJsonArray list = value.toArray();
        for (const QJsonValue &v : list)
            if (auto product = findProduct(v))
                return product;
    }
    return std::nullopt;
}

std::optional<QString> brandValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return textValue(value.toObject(), QLatin1StringView("name"));
    return std::nullopt;
}

// The first usable entry of a list wins; in an object, "url" comes before "contentUrl".
std::optional<QString> imageValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isArray()) {
        const QJsonArray list = value.toArray();
        for (const QJsonValue &v : list)
            if (auto image = imageValue(v))
                return image;
        return std::nullopt;
    }
    if (value.isObject()) {
        const QJsonObject record = value.toObject();
        if (auto url = textValue(record, QLatin1StringView("url")))
            return url;
        return textValue(record, QLatin1StringView("contentUrl"));
    }
    return std::nullopt;
}

// A JSON number passes through unchanged, a string goes through priceText, and any other type
// gives none.
std::optional<double> priceValue(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return priceText(value.toString());
    return std::nullopt;
}

std::optional<double> priceText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    static const QRegularExpression decimalComma(
        QStringLiteral("^[0-9]{1,3}(?:\\.[0-9]{3})*,[0-9]{1,2}$|^[0-9]+,[0-9]{1,2}$"));

    QString plain = text;
    // "1.299,00" fits the comma style and becomes "1299.00"; "12,99" becomes 12.99. "1,299" has
    // three digits after the comma, so it fails that style, its comma is dropped, and it reads as
    // 1299.
    if (decimalComma.match(text).hasMatch()) {
        // "12,99" and "1.299,00": the dots group thousands, the comma is the point.
        plain.remove(QLatin1Char('.'));
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        plain.remove(QLatin1Char(','));
    }
    // Currency signs and spaces fail the pattern, so "$12" and "12 EUR" give no price.
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // "1e999" fits the pattern but is not a finite double, so it is refused here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> metaContent(const QString &key, const QString &html)
{
    // Two attribute orders are tried, property before content first; the first order that matches
    // anywhere in the page wins.
    const QString escaped = QRegularExpression::escape(key);
    const QString propertyFirst = QStringLiteral("<meta[^>]*property\\s*=\\s*[\"']") + escaped +
                                  QStringLiteral("[\"'][^>]*content\\s*=\\s*[\"']([^\"']*)[\"']");
    if (auto content = firstContent(propertyFirst, key, html))
        return content;
    const QString contentFirst =
        QStringLiteral("<meta[^>]*content\\s*=\\s*[\"']([^\"']*)[\"'][^>]*property\\s*=\\s*[\"']") + escaped +
        QStringLiteral("[\"']");
    return firstContent(contentFirst, key, html);
}

std::optional<QString> metaNameContent(const QString &key, const QString &html)
{
    // Only the name-then-content order is tried for name attributes.
    const QString nameFirst = QStringLiteral("<meta[^>]*name\\s*=\\s*[\"']") +
                              QRegularExpression::escape(key) +
                              QStringLiteral("[\"'][^>]*content\\s*=\\s*[\"']([^\"']*)[\"']");
    return firstContent(nameFirst, key, html);
}

} // namespace LinkReader
