#include "chat/chatengine.h"

#include "chat/chatinstructions.h"
#include "chat/garmentquery.h"
#include "chat/localchatbackend.h"
#include "chat/resultrefs.h"
#include "model/jsoncoding.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "readers/websearch.h"
#include "stylist/ondevicesession.h"
#include "stylist/stylistservice.h"

#include <algorithm>

const QString ChatEngine::defaultPersona = chatinstructions::defaultPersona();

namespace {
QList<ChatMessage::Row> rowsOf(const QList<ChatMessagePtr> &messages)
{
    QList<ChatMessage::Row> rows;
    rows.reserve(messages.size());
    for (const ChatMessagePtr &message : messages)
        rows.append(message->row());
    return rows;
}

} // namespace

ChatEngine::ChatEngine(StoreContext &context, QObject *parent)
    : ChatEngine(context, ModelSettings::shared(), StylistService::shared(), parent)
{}

ChatEngine::ChatEngine(StoreContext &context, ModelSettings &settings, StylistService &stylist,
                       QObject *parent)
    : QObject(parent), m_context(context), m_settings(settings), m_stylist(stylist),
      m_searchEndpoint(WebSearch::searchEndpoint()), m_localBackend(std::make_shared<LocalChatBackend>())
{
    reload();
}

ChatEngine::~ChatEngine()
{
    // A turn still waiting touches nothing once it resumes.
    m_turnCancel.cancel();
}

void ChatEngine::setPendingImages(const QStringList &paths)
{
    if (m_pendingImages == paths)
        return;
    m_pendingImages = paths;
    Q_EMIT pendingImagesChanged();
}

void ChatEngine::setIsWorking(bool working)
{
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
}

void ChatEngine::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void ChatEngine::setLiveThought(const QString &text)
{
    if (m_liveThought == text)
        return;
    m_liveThought = text;
    Q_EMIT liveThoughtChanged();
}

void ChatEngine::setLiveIsReasoning(bool reasoning)
{
    if (m_liveIsReasoning == reasoning)
        return;
    m_liveIsReasoning = reasoning;
    Q_EMIT liveIsReasoningChanged();
}

void ChatEngine::setStreamedAnswer(const ChatMessagePtr &message, const QString &text)
{
    if (!message || message->text() == text)
        return;
    message->setText(text);
    Q_EMIT answerStreamed(message->id());
}

void ChatEngine::setOnDeviceSession(std::shared_ptr<OnDeviceSession> session)
{
    m_onDeviceSession = std::move(session);
}

void ChatEngine::reload()
{
    QList<ChatMessagePtr> messages = m_context.chatMessages();
    std::stable_sort(messages.begin(), messages.end(), [](const ChatMessagePtr &a, const ChatMessagePtr &b) {
        return a->createdAt() < b->createdAt();
    });
    // The records are live objects, so the same list may hold changed
    // messages: compare what they hold, not only which they are.
    QList<ChatMessage::Row> rows = rowsOf(messages);
    if (messages == m_messages && rows == m_publishedRows)
        return;
    m_messages = std::move(messages);
    m_publishedRows = std::move(rows);
    Q_EMIT messagesChanged();
}

QList<ProposalDraft> ChatEngine::proposals() const
{
    QList<ProposalDraft> drafts;
    for (const ChatMessagePtr &message : m_messages)
        for (const ChatCard &card : message->cards())
            if (const auto *proposal = card.as<ChatCard::Proposal>())
                drafts.append(proposal->draft);
    return drafts;
}

QList<GarmentPtr> ChatEngine::allGarments() const
{
    // The store keeps its closet newest first, equal dates in row order;
    // here the later row of equal dates comes first, so each run of equal
    // dates is turned around. A closet rarely has such runs, and then the
    // store's list is handed on as it is.
    const QList<GarmentPtr> &closet = m_context.closetLists().closetPieces;
    std::vector<std::pair<qsizetype, qsizetype>> runs; // [first, last) of equal dates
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
    if (closet.size() - start > 1)
        runs.emplace_back(start, closet.size());
    if (runs.empty())
        return closet;
    QList<GarmentPtr> pieces = closet;
    for (const auto &[first, last] : runs)
        std::reverse(pieces.begin() + first, pieces.begin() + last);
    return pieces;
}

const PieceHandles &ChatEngine::handles() const
{
    const quint64 generation = m_context.closetGeneration();
    if (!m_handles || m_handlesGeneration != generation) {
        // Most changes to a piece leave every handle as it was.
        const QList<GarmentPtr> closet = allGarments();
        if (!m_handles || !m_handles->madeFrom(closet))
            m_handles.emplace(closet);
        m_handlesGeneration = generation;
    }
    return *m_handles;
}

QString ChatEngine::shortID(const Garment &piece) const
{
    return handles().handle(piece);
}

GarmentPtr ChatEngine::garment(const QString &ref) const
{
    return handles().find(ref);
}

bool ChatEngine::cardIdTaken(const QString &id) const
{
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [&](const ChatMessagePtr &message) { return message->hasCard(id); });
}

QString ChatEngine::uniqueCardID(const QString &base, const ChatMessagePtr &replaceIn) const
{
    for (int n = 1;; ++n) {
        const QString id = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if ((replaceIn && replaceIn->hasCard(id)) || !cardIdTaken(id))
            return id;
    }
}

QString ChatEngine::newCardID(const QString &prefix) const
{
    for (;;) {
        const QString id = prefix + json::fromUuid(QUuid::createUuid()).left(6);
        if (!cardIdTaken(id))
            return id;
    }
}

QList<GarmentPtr> ChatEngine::garmentsMatchingAll(const QList<GarmentPtr> &pieces, const QStringList &words)
{
    const GarmentQuery query(words);
    QList<GarmentPtr> kept;
    for (const GarmentPtr &piece : pieces)
        if (query.matches(*piece))
            kept.append(piece);
    return kept;
}

QList<GarmentPtr> ChatEngine::garmentsWithAllTags(const QList<GarmentPtr> &pieces, const QStringList &tags)
{
    QList<GarmentPtr> kept;
    for (const GarmentPtr &piece : pieces) {
        const QStringList own = piece->tags();
        if (std::all_of(tags.begin(), tags.end(), [&](const QString &tag) { return own.contains(tag); }))
            kept.append(piece);
    }
    return kept;
}

QStringList ChatEngine::knownSeasons(const QStringList &texts)
{
    static const QStringList seasons{QStringLiteral("Spring"), QStringLiteral("Summer"),
                                     QStringLiteral("Fall"), QStringLiteral("Winter")};
    QStringList known;
    for (const QString &season : seasons)
        if (texts.contains(season, Qt::CaseInsensitive))
            known.append(season);
    return known;
}

QList<LookRef> ChatEngine::lookRefs(const QList<QJsonObject> &objects, qsizetype limit) const
{
    const PieceResolver resolve = [this](const QString &ref) { return garment(ref); };
    QList<LookRef> looks;
    for (const QJsonObject &object : objects) {
        if (limit >= 0 && looks.size() >= limit)
            break;
        if (std::optional<LookRef> look = lookRef(object, resolve))
            looks.append(std::move(*look));
    }
    return looks;
}

QList<EditItemRef> ChatEngine::editItemRefs(const QList<QJsonObject> &objects, qsizetype limit) const
{
    const PieceResolver resolve = [this](const QString &ref) { return garment(ref); };
    const qsizetype read = limit >= 0 ? std::min(limit, objects.size()) : objects.size();
    QList<EditItemRef> items;
    for (const QJsonObject &object : objects.first(read)) {
        if (std::optional<EditItemRef> item = editItem(object, resolve))
            items.append(std::move(*item));
    }
    return items;
}

QString ChatEngine::instructions() const
{
    return chatinstructions::instructions(m_settings.chatPrompt(), m_settings.internetAccess(),
                                          closetSummary());
}

QString ChatEngine::closetSummary() const
{
    return chatinstructions::closetSummary(allGarments(), handles());
}

QString ChatEngine::pieceLine(const Garment &piece) const
{
    return chatinstructions::pieceLine(piece, shortID(piece));
}
