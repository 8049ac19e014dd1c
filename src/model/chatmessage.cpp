/*
 * Implements a stored chat message whose cards are JSON bytes, decoded lazily into a shared cache.
 * decoded() parses the bytes on first read and caches the list together with an index from id to
 * first position. setCardsData drops that cache. setCards and upsertCard write the bytes and then
 * install a cache built from cards they already hold, so the next read needs no parse. Writes to a
 * deleted message are skipped.
 */
#include "model/chatmessage.h"

#include "base/clock.h"
#include "base/log.h"
#include "model/cardlist.h"

#include <QHash>
#include <QJsonDocument>

struct ChatMessage::DecodedCards
{
    // False when the bytes do not decode; the list is empty then.
    bool valid = false;
    QList<ChatCard> cards;
    // Position of the first card with each id.
    QHash<QString, qsizetype> firstById;

    // Keeps only the first position of a repeated id, so upsertCard replaces the earliest card
    // that has that id.
    void index()
    {
        firstById.clear();
        firstById.reserve(cards.size());
        for (qsizetype i = 0; i < cards.size(); ++i)
            if (const QString id = cards.at(i).id(); !firstById.contains(id))
                firstById.insert(id, i);
    }
};

// A new message starts with "[]", so its first appended card goes inside that existing array.
ChatMessage::ChatMessage(QString roleRaw, QString text, QStringList imageNames, QStringList links)
    : m{QUuid::createUuid(),   std::move(roleRaw), Clock::current().now(), std::move(text),
        std::move(imageNames), std::move(links),   QByteArrayLiteral("[]")}
{}

ChatMessage::ChatMessage(Row row) : m(std::move(row)) {}

ChatMessage::~ChatMessage() = default;

const ChatMessage::DecodedCards *ChatMessage::decoded() const
{
    // A failed decode is cached as well, as an invalid empty list, so bad bytes are not parsed
    // again on every read.
    if (!m_decoded) {
        auto cards = std::make_shared<DecodedCards>();
        if (std::optional<QList<ChatCard>> list = decodeCardList(m.cardsData)) {
            cards->valid = true;
            cards->cards = std::move(*list);
            cards->index();
        }
        m_decoded = std::move(cards);
    }
    return m_decoded.get();
}

void ChatMessage::keepDecoded(std::shared_ptr<DecodedCards> cards) const
{
    m_decoded = std::move(cards);
}

void ChatMessage::setCardsData(QByteArray v)
{
    if (isDeleted())
        return;
    // Drops the cache so that the next decoded() call parses the new bytes.
    m_decoded.reset();
    assign(m.cardsData, std::move(v));
}

QList<ChatCard> ChatMessage::cards() const
{
    return decoded()->cards;
}

bool ChatMessage::hasCard(const QString &id) const
{
    return decoded()->firstById.contains(id);
}

bool ChatMessage::setCards(const QList<ChatCard> &cards)
{
    std::optional<QByteArray> data = encodeCardList(cards);
    if (!data) {
        qCWarning(lcModel) << "cards of message" << m.id << "left unchanged: a card cannot be written";
        return false;
    }
    // A deleted message answers true without writing, and only after the list has been shown to be
    // writable.
    if (isDeleted())
        return true;
    setCardsData(std::move(*data));
    // The cache is installed after setCardsData, because setCardsData resets it.
    auto kept = std::make_shared<DecodedCards>();
    kept->valid = true;
    kept->cards = cards;
    kept->index();
    keepDecoded(std::move(kept));
    return true;
}

bool ChatMessage::upsertCard(const ChatCard &card)
{
    // Zero bytes hold nothing to keep: they read as an empty list here.
    const DecodedCards *current = m.cardsData.isEmpty() ? nullptr : decoded();
    if (current && !current->valid) {
        qCWarning(lcModel) << "cards of message" << m.id << "left unchanged: the stored list does not decode";
        return false;
    }
    const QString id = card.id();
    if (current && current->firstById.contains(id)) {
        // Replacing a card rewrites the whole list; only appending takes the cheaper byte-level
        // path below.
        QList<ChatCard> cards = current->cards;
        cards[current->firstById.value(id)] = card;
        return setCards(cards);
    }

    // A new card: its bytes go before the closing bracket.
    const std::optional<QJsonObject> object = card.toJson();
    if (!object) {
        qCWarning(lcModel) << "cards left unchanged: card" << id << "cannot be written";
        return false;
    }
    if (isDeleted())
        return true;
    const QByteArray element = QJsonDocument(*object).toJson(QJsonDocument::Compact);
    // The existing cache is taken and extended rather than rebuilt. A missing or invalid cache can
    // only mean the bytes were empty, so it restarts as a valid empty list.
    std::shared_ptr<DecodedCards> kept = std::move(m_decoded);
    if (!kept || !kept->valid) {
        kept = std::make_shared<DecodedCards>();
        kept->valid = true;
    }
    QByteArray data = std::move(m.cardsData);
    m.cardsData = QByteArray();
    // The stored text is a JSON array that decoded; only trailing space may
    // follow its closing bracket.
    while (!data.isEmpty() && data.back() != ']')
        data.chop(1);
    // Empty bytes have no bracket to reuse, so a fresh one-card array is written.
    if (data.isEmpty()) {
        data = QByteArrayLiteral("[") + element + QByteArrayLiteral("]");
    } else {
        // Removes the ']' and adds a comma only when earlier cards exist; for example, "[]"
        // becomes "[x]" and "[a]" becomes "[a,x]".
        data.chop(1);
        if (!kept->cards.isEmpty())
            data.append(',');
        data.append(element);
        data.append(']');
    }
    // Keeps the index rule that the first card with a given id wins.
    if (!kept->firstById.contains(id))
        kept->firstById.insert(id, kept->cards.size());
    kept->cards.append(card);
    assign(m.cardsData, std::move(data));
    keepDecoded(std::move(kept));
    return true;
}
