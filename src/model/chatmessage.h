#pragma once

#include "model/chatcard.h"
#include "model/storedrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QUuid>
#include <memory>

// One message of the chat history; its cards live as a JSON array in cardsData.
class ChatMessage : public StoredRecord
{
public:
    // A new message: fresh id, created now, no cards ("[]").
    ChatMessage(QString roleRaw, QString text, QStringList imageNames, QStringList links);
    struct Row
    {
        QUuid id;
        QString roleRaw;
        QDateTime createdAt;
        QString text;
        QStringList imageNames, links;
        QByteArray cardsData;
        bool operator==(const Row &) const = default;
    };
    explicit ChatMessage(Row row);
    ~ChatMessage() override;
    const Row &row() const { return m; }

    QUuid id() const { return m.id; }
    QString roleRaw() const { return m.roleRaw; }
    QDateTime createdAt() const { return m.createdAt; }
    QString text() const { return m.text; }
    QStringList imageNames() const { return m.imageNames; }
    QStringList links() const { return m.links; }
    QByteArray cardsData() const { return m.cardsData; }

    void setCreatedAt(QDateTime v) { assign(m.createdAt, std::move(v)); }
    void setText(QString v) { assign(m.text, std::move(v)); }
    void setCardsData(QByteArray v);

    // The decoded cards; any failure reads as no cards and leaves the bytes
    // alone. Decoded once and kept until the bytes change, so a long
    // conversation is not parsed again on every read.
    QList<ChatCard> cards() const;
    // Whether a card of the message has this id.
    bool hasCard(const QString &id) const;
    // Writes the whole list. A list that cannot be written keeps the old
    // bytes (logged) and answers false.
    bool setCards(const QList<ChatCard> &cards);
    // Replaces the card with the same id or appends it. Stored bytes that do
    // not decode are kept rather than replaced by a one-card list (logged,
    // false). Appending writes only the new card's bytes: it costs the same
    // however many cards the message already holds.
    bool upsertCard(const ChatCard &card);

    bool isAssistant() const { return m.roleRaw == QLatin1String("assistant"); }

private:
    // The decoded cards of m.cardsData, and their ids; none until first read.
    struct DecodedCards;
    const DecodedCards *decoded() const;
    void keepDecoded(std::shared_ptr<DecodedCards> cards) const;

    Row m;
    mutable std::shared_ptr<DecodedCards> m_decoded;
};

using ChatMessagePtr = std::shared_ptr<ChatMessage>;
