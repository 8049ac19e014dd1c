// Stored card lists come from disk and, through the chat, from model output:
// reading must never crash, and whatever reads must write and read back to
// the same bytes.
#include "model/cardlist.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {
// One valid card of every kind. Most inputs are spliced into one of them, so
// mutations land inside well-formed cards instead of failing at the first
// unknown key.
const char *const samples[] = {
    R"({"activity":{"id":"a1","text":"Looked through 12 pieces","tool":"find_garments"}})",
    R"({"link":{"id":"l1","url":"https://shop.example/coat","host":"shop.example","title":"Wool coat","detail":"Navy","imageName":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.jpg"}})",
    R"({"proposal":{"_0":{"id":"p1","name":"Linen shirt","category":"tops","colors":["#e8dbbf"],"material":"linen","brand":"Toast","seasons":["summer"],"tags":["work"],"cost":49.5,"notes":"n","imageName":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.jpg","sourceURL":"https://a.example","origin":"photo"},"addedGarmentID":"1F0E4C52-8B1A-4D7E-9C2B-3A4D5E6F7081"}})",
    R"({"done":{"id":"d1","text":"Renamed","tool":"update_garment","garmentID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","undoneAt":86400.5,"revert":{"name":"Coat","material":"wool","brand":"","category":"outer","colors":["#33475c"],"seasons":[],"tags":[],"cost":120,"notes":""}}})",
    R"({"garments":{"id":"g1","title":"Blue pieces","ids":["6BA7B810-9DAD-11D1-80B4-00C04FD430C8","1F0E4C52-8B1A-4D7E-9C2B-3A4D5E6F7081"]}})",
    R"({"confirm":{"id":"c1","title":"Remove?","detail":"Gone.","garmentID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","resolved":"kept"}})",
    R"({"problem":{"id":"x1","title":"Couldn't read that page","detail":"The shop said no."}})",
    R"({"result":{"id":"r1","_1":{"kind":"outfit","title":"Warm triad","note":"Rust","pieces":["6BA7B810-9DAD-11D1-80B4-00C04FD430C8"],"alternates":[],"items":[],"looks":[]}}})",
    R"({"search":{"id":"s1","query":"linen shirt","hits":[{"title":"Linen shirt","url":"https://a.example/1","host":"a.example","snippet":""}]}})",
};

// First byte: which sample (or none: the raw input); next two: where to cut;
// next: how many sample bytes the rest of the input replaces there.
QByteArray spliced(const QByteArray &input)
{
    constexpr int count = int(std::size(samples));
    if (input.size() < 4 || static_cast<unsigned char>(input.at(0)) % (count + 1) == count)
        return input;
    const QByteArray sample("[" + QByteArray(samples[static_cast<unsigned char>(input.at(0)) % (count + 1)]) +
                            "]");
    const qsizetype at =
        ((static_cast<unsigned char>(input.at(1)) << 8) | static_cast<unsigned char>(input.at(2))) %
        (sample.size() + 1);
    const qsizetype cut =
        std::min<qsizetype>(static_cast<unsigned char>(input.at(3)) % 16, sample.size() - at);
    return sample.left(at) + input.mid(4) + sample.mid(at + cut);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = spliced(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const std::optional<QList<ChatCard>> cards = decodeCardList(bytes);
    if (!cards)
        return 0;
    const std::optional<QByteArray> written = encodeCardList(*cards);
    if (!written)
        std::abort(); // decoded cards hold only finite numbers
    const std::optional<QList<ChatCard>> again = decodeCardList(*written);
    if (!again || encodeCardList(*again) != written)
        std::abort();
    for (const ChatCard &card : *cards)
        (void)card.transcriptLine();
    return 0;
}
