// Stored card lists come from disk and, through the chat, from model output:
// reading must never crash, and whatever reads must write and read back to
// the same bytes.
#include "model/cardlist.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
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
