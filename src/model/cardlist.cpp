/*
 * Converts between a message's card list and compact JSON array bytes, reading each element
 * through ChatCard::fromJson and writing each through ChatCard::toJson. Both directions stop at
 * the first bad card and return none for the whole list.
 */
#include "model/cardlist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QList<ChatCard>> decodeCardList(const QByteArray &data, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    if (!doc.isArray()) {
        if (error)
            *error = QStringLiteral("Expected to decode Array.");
        return std::nullopt;
    }
    QList<ChatCard> cards;
    const QJsonArray array = doc.array();
    cards.reserve(array.size());
    for (const QJsonValue &element : array) {
        // The failing card's message goes into error, so the caller learns only about the first
        // bad element.
        std::optional<ChatCard> card = ChatCard::fromJson(element, error);
        if (!card)
            return std::nullopt;
        cards.append(std::move(*card));
    }
    return cards;
}

std::optional<QByteArray> encodeCardList(const QList<ChatCard> &cards)
{
    QJsonArray array;
    for (const ChatCard &card : cards) {
        const std::optional<QJsonObject> object = card.toJson();
        if (!object)
            return std::nullopt;
        array.append(*object);
    }
    // Compact output has no line breaks or indentation, and upsertCard relies on it when it
    // appends to these bytes in place.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
