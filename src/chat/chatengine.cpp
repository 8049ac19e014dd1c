/*
 * Holds the chat's conversation, its card actions and its running turn, and passes almost every
 * call straight to one of the three. The running turn owns the live state of a turn (pending
 * photos, working flag, error, live thought, streamed answer) and the backends; the conversation
 * owns the messages and closet lookups; the card actions own what card buttons do to the closet.
 * Their signals are forwarded as the engine's own, so views connect only to the engine. The few
 * static texts and helpers here word the end of a reply: notes for answers cut short or stopped
 * after the closet was changed.
 */
#include "chat/chatengine.h"

#include "base/textcount.h"
#include "chat/attachmentnotes.h"
#include "chat/chatinstructions.h"
#include "model/modelsettings.h"
#include "stylist/ondevicesession.h"
#include "stylist/stylistservice.h"

#include <algorithm>

// Built once, at static initialisation, from the chat instructions' default persona.
const QString ChatEngine::defaultPersona = chatinstructions::defaultPersona();

// Uses the shared model settings and stylist service.
ChatEngine::ChatEngine(StoreContext &context, QObject *parent)
    : ChatEngine(context, ModelSettings::shared(), StylistService::shared(), parent)
{}

ChatEngine::ChatEngine(StoreContext &context, ModelSettings &settings, StylistService &stylist,
                       QObject *parent)
    : QObject(parent), m_context(context), m_settings(settings), m_stylist(stylist),
      m_conversation(context, settings), m_cards(context, m_conversation, m_images),
      m_turn(*this, m_conversation, context, settings, stylist, m_images)
{
    connect(&m_conversation, &ChatConversation::messagesChanged, this, &ChatEngine::messagesChanged);
    connect(&m_turn, &RunningTurn::pendingImagesChanged, this, &ChatEngine::pendingImagesChanged);
    connect(&m_turn, &RunningTurn::isWorkingChanged, this, &ChatEngine::isWorkingChanged);
    connect(&m_turn, &RunningTurn::errorChanged, this, &ChatEngine::errorChanged);
    connect(&m_turn, &RunningTurn::liveThoughtChanged, this, &ChatEngine::liveThoughtChanged);
    connect(&m_turn, &RunningTurn::liveIsReasoningChanged, this, &ChatEngine::liveIsReasoningChanged);
    connect(&m_turn, &RunningTurn::answerStreamed, this, &ChatEngine::answerStreamed);
    connect(&m_turn, &RunningTurn::turnTaskEnded, this, &ChatEngine::turnTaskEnded);
    // Loads the messages before the constructor returns, so messages() is filled for the first
    // reader; no outside listener can have connected yet to hear this first messagesChanged.
    reload();
}

ChatEngine::~ChatEngine() = default;

void ChatEngine::setPendingImages(const QStringList &paths)
{
    // The live-state setters below all write to the running turn, which emits the change; the
    // engine's signal follows through the connections above.
    m_turn.setPendingImages(paths);
}

void ChatEngine::setIsWorking(bool working)
{
    m_turn.setIsWorking(working);
}

void ChatEngine::setError(const std::optional<QString> &error)
{
    m_turn.setError(error);
}

void ChatEngine::setLiveThought(const QString &text, qsizetype start)
{
    m_turn.setLiveThought(text, start);
}

void ChatEngine::setLiveIsReasoning(bool reasoning)
{
    m_turn.setLiveIsReasoning(reasoning);
}

void ChatEngine::setStreamedAnswer(const ChatMessagePtr &message, const QString &text)
{
    m_turn.setStreamedAnswer(message, text);
}

void ChatEngine::setOnDeviceSession(std::shared_ptr<OnDeviceSession> session)
{
    m_turn.setOnDeviceSession(std::move(session));
}

void ChatEngine::reload()
{
    m_conversation.reload();
}

QList<ProposalDraft> ChatEngine::proposals() const
{
    return m_conversation.proposals();
}

QList<GarmentPtr> ChatEngine::allGarments() const
{
    return m_conversation.allGarments();
}

const PieceHandles &ChatEngine::handles() const
{
    return m_conversation.handles();
}

QString ChatEngine::shortID(const Garment &piece) const
{
    return m_conversation.shortID(piece);
}

GarmentPtr ChatEngine::garment(const QString &ref) const
{
    return m_conversation.garment(ref);
}

bool ChatEngine::cardIdTaken(const QString &id) const
{
    return m_conversation.cardIdTaken(id);
}

QString ChatEngine::uniqueCardID(const QString &base, const ChatMessagePtr &replaceIn) const
{
    return m_conversation.uniqueCardID(base, replaceIn);
}

QString ChatEngine::newCardID(const QString &prefix) const
{
    return m_conversation.newCardID(prefix);
}

QStringList ChatEngine::knownSeasons(const QStringList &texts)
{
    // Results always come in this fixed order and spelling, whatever case the texts used; a text
    // must equal a season whole. Example: ["winter", "SPRING", "rainy"] gives ["Spring",
    // "Winter"].
    static const QStringList seasons{QStringLiteral("Spring"), QStringLiteral("Summer"),
                                     QStringLiteral("Fall"), QStringLiteral("Winter")};
    QStringList known;
    for (const QString &season : seasons)
        if (texts.contains(season, Qt::CaseInsensitive))
            known.append(season);
    return known;
}

QList<LookRef> ChatEngine::lookRefs(const QList<QJsonObject> &objects, qsizetype limit, bool *piecesCut) const
{
    return m_conversation.lookRefs(objects, limit, piecesCut);
}

QList<EditItemRef> ChatEngine::editItemRefs(const QList<QJsonObject> &objects) const
{
    return m_conversation.editItemRefs(objects);
}

QString ChatEngine::instructions() const
{
    return m_conversation.instructions();
}

QString ChatEngine::closetSummary() const
{
    return m_conversation.closetSummary();
}

QString ChatEngine::pieceLine(const Garment &piece) const
{
    return m_conversation.pieceLine(piece);
}

QString ChatEngine::saveFailedText()
{
    return CardActions::saveFailedText();
}

QString ChatEngine::cutForLengthText()
{
    // Appended when an answer had to be shortened to fit.
    return QStringLiteral("(The answer was too long to show in full; it was cut here.)");
}

QString ChatEngine::cutOffText()
{
    // Appended when a turn fails after part of the answer was written.
    return QStringLiteral("(This answer is incomplete: the turn failed before it ended.)");
}

QString ChatEngine::changesMadeText()
{
    return QStringLiteral(
        "The changes above were made before the reply stopped; each card can undo its own.");
}

QString ChatEngine::closetClearedText()
{
    return QStringLiteral("The closet was cleared while the reply ran, so the changes above went with it.");
}

bool ChatEngine::changedTheCloset(const ChatMessage &reply)
{
    // Only done cards still in force count: a change already undone leaves the closet as it was.
    const QList<ChatCard> cards = reply.cards();
    return std::any_of(cards.begin(), cards.end(), [](const ChatCard &card) {
        const auto *done = card.as<ChatCard::Done>();
        return done && !done->undoneAt;
    });
}

QString ChatEngine::endNote(const QString &note, bool changed)
{
    // Example: note "Stopped." with changes made becomes "Stopped.", a blank line, then
    // changesMadeText(); an empty note with changes made becomes changesMadeText() alone.
    if (!changed)
        return note;
    return note.isEmpty() ? changesMadeText() : note + QStringLiteral("\n\n") + changesMadeText();
}

QString ChatEngine::withEndNote(const QString &text, const QString &note, qsizetype maxLength)
{
    if (text.isEmpty())
        return clippedText(note, maxLength);
    // The tail is never shortened: the text is clipped to leave room for it. Example: maxLength
    // 100 and a 20-character note give a 22-character tail, so the text is clipped to 78.
    const QString tail = QStringLiteral("\n\n") + note;
    return clippedText(text, maxLength - tail.size()) + tail;
}

QString ChatEngine::undoLaterFirstText()
{
    return CardActions::undoLaterFirstText();
}

QString ChatEngine::alreadyAddedText()
{
    return CardActions::alreadyAddedText();
}

// Looks a piece up by id through the card actions, so deleted pieces and photo inbox drafts are
// not found; the QString overload looks one up by the handle the model uses.
GarmentPtr ChatEngine::garment(const QUuid &id) const
{
    return m_cards.garment(id);
}

GarmentSnapshot ChatEngine::snapshot(const Garment &piece) const
{
    // Captures the piece's fields so a done card can restore them on undo.
    return GarmentSnapshot::of(piece);
}

ChatEngine::ActionResult ChatEngine::addProposal(const ProposalDraft &draft, GarmentPtr fromForm,
                                                 const QUuid &message)
{
    // Card actions save and reload the conversation themselves; the result's failure is the
    // sentence to show by the card.
    return m_cards.addProposal(draft, std::move(fromForm), message);
}

ChatEngine::ActionResult ChatEngine::updateProposal(const ProposalDraft &draft, const QUuid &message)
{
    return m_cards.updateProposal(draft, message);
}

ChatEngine::ActionResult ChatEngine::undo(const ChatCard &card, const QUuid &message)
{
    return m_cards.undo(card, message);
}

ChatEngine::ActionResult ChatEngine::resolveRemoval(const ChatCard &card, bool remove, const QUuid &message)
{
    return m_cards.resolveRemoval(card, remove, message);
}

void ChatEngine::send(const QString &text)
{
    // Sending, stopping and clearing all belong to the running turn, which owns the cancel token
    // of the current turn.
    m_turn.send(text);
}

void ChatEngine::stop()
{
    m_turn.stop();
}

void ChatEngine::clear()
{
    m_turn.clear();
}

void ChatEngine::setBackend(StylistBackend which, std::shared_ptr<ChatBackend> backend)
{
    m_turn.setBackend(which, std::move(backend));
}

QCoro::Task<QString> ChatEngine::readLink(QUrl url, ChatMessagePtr into, std::optional<QString> trustedHost)
{
    // Returns the running turn's task, which reads the page and puts its card into `into`.
    return m_turn.readLink(std::move(url), std::move(into), std::move(trustedHost));
}

void ChatEngine::forgetLastLink()
{
    m_turn.forgetLastLink();
}

QString ChatEngine::attachmentText(const QString &text, const QStringList &notes)
{
    // Pure text; needs no engine state.
    return AttachmentNotes::attachmentText(text, notes);
}

QStringList ChatEngine::pastedLinks() const
{
    return m_conversation.pastedLinks();
}
