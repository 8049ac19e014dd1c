/*
 * Keeps the chat's messages as read from the store context, sorted oldest first, and signals only
 * when the list or any message's contents differ from what was last published. It also answers
 * what a turn asks about the closet: the pieces in chat order, the handles that name them, how
 * model references become looks and edit items, and which card ids are free. The handles and the
 * closet summary are cached against the store's closet generation, so they are worked out again
 * only after the closet changes. Card ids are checked against the messages held since the last
 * reload().
 */
#include "chat/chatconversation.h"

#include "chat/chatinstructions.h"
#include "chat/resultrefs.h"
#include "model/jsoncoding.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"

#include <algorithm>

namespace {

// One row per message, in list order, so the whole list's contents can be compared with the rows
// published last.
QList<ChatMessage::Row> rowsOf(const QList<ChatMessagePtr> &messages)
{
    QList<ChatMessage::Row> rows;
    rows.reserve(messages.size());
    for (const ChatMessagePtr &message : messages)
        rows.append(message->row());
    return rows;
}

} // namespace

ChatConversation::ChatConversation(StoreContext &context, ModelSettings &settings, QObject *parent)
    : QObject(parent), m_context(context), m_settings(settings)
{}

void ChatConversation::reload()
{
    QList<ChatMessagePtr> messages = m_context.chatMessages();
    // Stable, so messages with equal creation times keep the order the store gave them.
    std::stable_sort(messages.begin(), messages.end(), [](const ChatMessagePtr &a, const ChatMessagePtr &b) {
        return a->createdAt() < b->createdAt();
    });
    // The records are live objects, so the same list may hold changed
    // messages: compare what they hold, not only which they are.
    QList<ChatMessage::Row> rows = rowsOf(messages);
    // Comparing pointers alone would miss a card added to a message already in the list, since it
    // is the same object.
    if (messages == m_messages && rows == m_publishedRows)
        return;
    m_messages = std::move(messages);
    m_publishedRows = std::move(rows);
    Q_EMIT messagesChanged();
}

QList<ProposalDraft> ChatConversation::proposals() const
{
    // Drafts are not deduplicated: a proposal held by two messages appears once for each card.
    QList<ProposalDraft> drafts;
    for (const ChatMessagePtr &message : m_messages)
        for (const ChatCard &card : message->cards())
            if (const auto *proposal = card.as<ChatCard::Proposal>())
                drafts.append(proposal->draft);
    return drafts;
}

QStringList ChatConversation::pastedLinks() const
{
    // Only the user's messages count; duplicates are kept, in message order.
    QStringList pasted;
    for (const ChatMessagePtr &message : m_messages)
        if (!message->isAssistant())
            pasted.append(message->links());
    return pasted;
}

QList<GarmentPtr> ChatConversation::allGarments() const
{
    // The store keeps its closet newest first, equal dates in row order;
    // here the later row of equal dates comes first, so each run of equal
    // dates is turned around. A closet rarely has such runs, and then the
    // store's list is handed on as it is.
    const QList<GarmentPtr> &closet = m_context.closetLists().closetPieces;
    // Example: added orders [9, 5, 5, 5, 2] give one run [1, 4), so the three 5s come out in
    // reverse row order while 9 and 2 stay put.
    std::vector<std::pair<qsizetype, qsizetype>> runs; // [first, last) of equal dates
    // The first piece's value is never compared, since `i > 0` guards the check, so this starting
    // value never opens a run.
    qint64 previous = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < closet.size(); ++i) {
        const qint64 k = closet.at(i)->addedOrder();
        if (i > 0 && k != previous) {
            if (i - start > 1)
                runs.emplace_back(start, i);
            start = i;
        }
        previous = k;
    }
    // A run that reaches the end of the list is closed here, as no later change of date closes it
    // in the loop.
    if (closet.size() - start > 1)
        runs.emplace_back(start, closet.size());
    if (runs.empty())
        return closet;
    QList<GarmentPtr> pieces = closet;
    for (const auto &[first, last] : runs)
        std::reverse(pieces.begin() + first, pieces.begin() + last);
    return pieces;
}

const PieceHandles &ChatConversation::handles() const
{
    const quint64 generation = m_context.closetGeneration();
    if (!m_handles || m_handlesGeneration != generation) {
        // Most changes to a piece leave every handle as it was.
        const QList<GarmentPtr> closet = allGarments();
        if (!m_handles || !m_handles->madeFrom(closet))
            m_handles.emplace(closet);
        // The generation is stored even when the old handles are kept, so madeFrom is not checked
        // again until the closet changes.
        m_handlesGeneration = generation;
    }
    return *m_handles;
}

QString ChatConversation::shortID(const Garment &piece) const
{
    return handles().handle(piece);
}

GarmentPtr ChatConversation::garment(const QString &ref) const
{
    return handles().find(ref);
}

// A negative `limit` means no limit; it counts looks accepted, not objects read, so objects
// lookRef rejects are skipped without using up the limit. `piecesCut` is handed to every lookRef
// call.
QList<LookRef> ChatConversation::lookRefs(const QList<QJsonObject> &objects, qsizetype limit,
                                          bool *piecesCut) const
{
    // References resolve through the current handles, the same ones the closet summary names
    // pieces by.
    const PieceResolver resolve = [this](const QString &ref) { return garment(ref); };
    QList<LookRef> looks;
    for (const QJsonObject &object : objects) {
        if (limit >= 0 && looks.size() >= limit)
            break;
        if (std::optional<LookRef> look = lookRef(object, resolve, piecesCut))
            looks.append(std::move(*look));
    }
    return looks;
}

QList<EditItemRef> ChatConversation::editItemRefs(const QList<QJsonObject> &objects) const
{
    const PieceResolver resolve = [this](const QString &ref) { return garment(ref); };
    QList<EditItemRef> items;
    for (const QJsonObject &object : objects) {
        // Objects editItem rejects are dropped, and there is no limit.
        if (std::optional<EditItemRef> item = editItem(object, resolve))
            items.append(std::move(*item));
    }
    return items;
}

bool ChatConversation::cardIdTaken(const QString &id) const
{
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [&](const ChatMessagePtr &message) { return message->hasCard(id); });
}

QString ChatConversation::uniqueCardID(const QString &base, const ChatMessagePtr &replaceIn) const
{
    // Tries `base`, then `base-2`, `base-3` and so on. An id `replaceIn` already holds counts as
    // free, so a card rewritten in that message keeps its id. Example: with "add-x" and "add-x-2"
    // held elsewhere and `replaceIn` null, the result is "add-x-3".
    for (int n = 1;; ++n) {
        const QString id = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if ((replaceIn && replaceIn->hasCard(id)) || !cardIdTaken(id))
            return id;
    }
}

QString ChatConversation::newCardID(const QString &prefix) const
{
    for (;;) {
        // Six characters of a fresh random uuid's text after the prefix, retried until no loaded
        // message holds the id.
        const QString id = prefix + json::fromUuid(QUuid::createUuid()).left(6);
        if (!cardIdTaken(id))
            return id;
    }
}

QString ChatConversation::instructions() const
{
    // Built afresh on each call; only the closet summary inside it is cached.
    return chatinstructions::instructions(m_settings.chatPrompt(), m_settings.internetAccess(),
                                          closetSummary());
}

QString ChatConversation::closetSummary() const
{
    const quint64 generation = m_context.closetGeneration();
    if (!m_summary || m_summaryGeneration != generation) {
        // The handles are made only for a closet small enough to be listed:
        // a large one's summary names no piece.
        m_summary = chatinstructions::closetSummary(allGarments(),
                                                    [this](const Garment &piece) { return shortID(piece); });
        m_summaryGeneration = generation;
    }
    return *m_summary;
}

QString ChatConversation::pieceLine(const Garment &piece) const
{
    return chatinstructions::pieceLine(piece, shortID(piece));
}
