// Product pages are outside, possibly hostile HTML: the decoding, the parse,
// the summary and the link finder must take any bytes.
#include "readers/linkfinder.h"
#include "readers/linkreader.h"

#include <cstddef>
#include <cstdint>

namespace {
// The first byte picks a frame, so that mutations reach the JSON-LD reader
// and the meta tags instead of dying in the outer HTML.
QByteArray framed(const QByteArray &input)
{
    if (input.isEmpty())
        return input;
    const QByteArray rest = input.mid(1);
    switch (static_cast<unsigned char>(input.at(0)) % 4) {
    case 1:
        return "<html><head><script type=\"application/ld+json\">" + rest + "</script></head></html>";
    case 2:
        return "<html><head><meta property=\"og:" + rest + "\"></head></html>";
    case 3:
        return "<script type=\"application/ld+json\">{\"@type\":\"Product\",\"offers\":" + rest +
               "}</script>";
    default:
        return rest;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray body = framed(input);
    if (const std::optional<QString> text = LinkReader::pageText(body)) {
        const LinkRead read = LinkReader::parse(*text, QUrl(QStringLiteral("https://www.shop.example/p/1")));
        (void)read.summary();
        (void)LinkReader::links(*text);
    }
    return 0;
}
