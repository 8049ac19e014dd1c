#pragma once

#include "base/cancel.h"
#include "model/imagestore.h"
#include "readers/linkread.h"
#include "readers/webfetch.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QUrl>
#include <optional>

// Reads the facts of a shop's product page: JSON-LD first, then Open Graph
// and product meta tags, then the title element. Keeps no state.
namespace LinkReader {

// Fetches the page and parses it. Throws StylistError with a sentence for the
// user on an HTTP or decoding failure and for a private address, TransportError
// when the page never answered or took longer than `deadlineMs` in all,
// Cancelled when the token fires. `trustedHost` is the host that may be in
// the private network: none for the page's own (the user gave it), empty for
// no host (an address from outside, such as a search hit).
QCoro::Task<LinkRead> read(QUrl url, CancelToken token = {},
                           std::optional<QString> trustedHost = std::nullopt,
                           int deadlineMs = WebFetch::pageDeadlineMs);

// The facts of a page's text, read against its address. Never fails.
LinkRead parse(const QString &html, const QUrl &url);

// The sentence for a page that answered with a status outside 2xx; the host
// as written, or "That site" for an address without one.
QString failureText(const QUrl &url, int status);
// The sentence for a page at a private address, or one that sent the reader
// there.
QString privateAddressText(const QUrl &url, bool redirected);

// A page body as text: UTF-8, else Latin-1 when the bytes are Latin-1 text
// (no control characters but tab, line breaks and form feed); else none.
std::optional<QString> pageText(const QByteArray &body);

// Downloads a product photo into the photo store and gives its file name; no
// photo on any failure (only Cancelled gets through). Only http and https
// addresses are fetched; a body of 500 bytes or less is no photo.
// `userHost` is the host of the page the user gave: a photo there may be in
// the private network, a photo anywhere else may not (none: the photo's own
// address was given by the user; empty: no host is the user's). A download
// that takes longer than `deadlineMs` in all gives no photo.
QCoro::Task<std::optional<QString>> downloadImage(std::optional<QString> address,
                                                  ImageStore store = ImageStore(), CancelToken token = {},
                                                  std::optional<QString> userHost = std::nullopt,
                                                  int deadlineMs = WebFetch::photoDeadlineMs);

// The first product record in the page's JSON-LD blocks.
std::optional<QJsonObject> jsonLDProduct(const QString &html);
// A record whose first "@type" word contains "Product", searched depth-first.
std::optional<QJsonObject> findProduct(const QJsonValue &value);
// A brand text, or a brand record's "name".
std::optional<QString> brandValue(const QJsonValue &value);
// A photo address from a text, a list (first usable element) or an image
// record ("url", else "contentUrl").
std::optional<QString> imageValue(const QJsonValue &value);
// A JSON number, or a price text (see priceText).
std::optional<double> priceValue(const QJsonValue &value);
// A price written as text: "29.99", "1,299.00" and "1,299" read as usual; a
// lone comma followed by one or two final digits is a decimal comma ("12,99",
// "1.299,00"). Anything else around the number (a sign, a space, a unit)
// gives none, and so do infinities and NaN.
std::optional<double> priceText(const QString &text);
// The content of a meta tag by property ("og:title"), in either attribute
// order; entity-decoded and trimmed; none when absent or empty.
std::optional<QString> metaContent(const QString &key, const QString &html);
// The same by name ("description"), name attribute first only.
std::optional<QString> metaNameContent(const QString &key, const QString &html);

} // namespace LinkReader
