#pragma once

#include "chat/piecehandles.h"
#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/lensresult.h"
#include "model/proposaldraft.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class ModelSettings;
class StoreContext;

// The conversation as stored and the closet it talks about: the messages,
// oldest first, the handles pieces go by, the card ids in use and the system
// text of a turn. Everything is read through the store context, so pending
// changes are seen at once and no copy of the closet is kept.
class ChatConversation : public QObject
{
    Q_OBJECT
public:
    ChatConversation(StoreContext &context, ModelSettings &settings, QObject *parent = nullptr);

    // The whole conversation, oldest first; changes only through reload().
    const QList<ChatMessagePtr> &messages() const { return m_messages; }
    // Fetches every message, oldest first; notifies when any changed.
    void reload();
    // Every draft the proposal cards carry, in message order and card order.
    QList<ProposalDraft> proposals() const;
    // The links of the user's messages, as stored.
    QStringList pastedLinks() const;

    // The closet as the chat sees it: every piece but the photo inbox's
    // drafts, newest first. Fetched afresh on each call.
    QList<GarmentPtr> allGarments() const;
    // The handles of the closet as it stands; worked out again after the
    // closet changes.
    const PieceHandles &handles() const;
    QString shortID(const Garment &piece) const;
    GarmentPtr garment(const QString &ref) const;
    QList<LookRef> lookRefs(const QList<QJsonObject> &objects, qsizetype limit, bool *piecesCut) const;
    QList<EditItemRef> editItemRefs(const QList<QJsonObject> &objects) const;

    bool cardIdTaken(const QString &id) const;
    QString uniqueCardID(const QString &base, const ChatMessagePtr &replaceIn) const;
    QString newCardID(const QString &prefix) const;

    QString instructions() const;
    QString closetSummary() const;
    QString pieceLine(const Garment &piece) const;

Q_SIGNALS:
    void messagesChanged();

private:
    StoreContext &m_context;
    ModelSettings &m_settings;
    QList<ChatMessagePtr> m_messages;
    // What m_messages held when last published, so a reload that changes a
    // message in place (a new card) still notifies.
    QList<ChatMessage::Row> m_publishedRows;
    mutable std::optional<PieceHandles> m_handles;
    mutable quint64 m_handlesGeneration = 0;
    // Every request of a turn sends the summary, and over a large closet it
    // takes a while to work out: it is kept while the closet is unchanged.
    mutable std::optional<QString> m_summary;
    mutable quint64 m_summaryGeneration = 0;
};
