#include "model/chatmessage.h"

#include "base/clock.h"
#include "base/log.h"
#include "model/cardlist.h"

ChatMessage::ChatMessage(QString roleRaw, QString text, QStringList imageNames, QStringList links)
    : m{QUuid::createUuid(), std::move(roleRaw), Clock::current().now(), std::move(text), std::move(imageNames),
        std::move(links), QByteArrayLiteral("[]")}
{
}

QList<ChatCard> ChatMessage::cards() const
{
    return readCards(m.cardsData);
}

bool ChatMessage::setCards(const QList<ChatCard> &cards)
{
    std::optional<QByteArray> data = encodeCardList(cards);
    if (!data) {
        qCWarning(lcModel) << "cards of message" << m.id << "left unchanged: a card cannot be written";
        return false;
    }
    setCardsData(std::move(*data));
    return true;
}

bool ChatMessage::upsertCard(const ChatCard &card)
{
    std::optional<QByteArray> data = upsertCardData(m.cardsData, card);
    if (!data)
        return false;
    setCardsData(std::move(*data));
    return true;
}
