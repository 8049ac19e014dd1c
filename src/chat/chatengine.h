#pragma once

#include "base/cancel.h"
#include "chat/cardactions.h"
#include "chat/chatconversation.h"
#include "chat/piecehandles.h"
#include "chat/runningturn.h"
#include "chat/toolarguments.h"
#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/garmentsnapshot.h"
#include "model/imagestore.h"
#include "model/lensresult.h"
#include "model/modelsettings.h"
#include "model/proposaldraft.h"
#include "model/searchhit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class ChatBackend;
class OnDeviceSession;
class StoreContext;
class StylistService;

// The assistant chat: the conversation as stored (ChatConversation), the
// running turn with the photos waiting under the message box and the few
// values that live from one turn to the next (RunningTurn), and what the
// cards' buttons do (CardActions), under one face for the screen and the
// tools. The chat screen binds to the notifying properties; each notifies
// only when its value really changes. Used on the GUI thread only.
class ChatEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<ChatMessagePtr> messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(
        QStringList pendingImages READ pendingImages WRITE setPendingImages NOTIFY pendingImagesChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(QString liveThought READ liveThought NOTIFY liveThoughtChanged)
    Q_PROPERTY(bool liveIsReasoning READ liveIsReasoning NOTIFY liveIsReasoningChanged)

public:
    // The assistant's voice and its rules for the tools; the user's own chat
    // instructions replace it.
    static const QString defaultPersona;

    // The application's engine: the shared settings and stylist service.
    explicit ChatEngine(StoreContext &context, QObject *parent = nullptr);
    // Loads the conversation before returning.
    ChatEngine(StoreContext &context, ModelSettings &settings, StylistService &stylist,
               QObject *parent = nullptr);
    ~ChatEngine() override;

    StoreContext &context() const { return m_context; }
    ModelSettings &settings() const { return m_settings; }
    StylistService &stylist() const { return m_stylist; }

    // The whole conversation, oldest first; changes only through reload().
    QList<ChatMessagePtr> messages() const { return m_conversation.messages(); }
    // Photo files waiting under the message box.
    QStringList pendingImages() const { return m_turn.pendingImages(); }
    void setPendingImages(const QStringList &paths);
    // The message being typed under the photos, kept here so that it
    // outlives the chat page (another section shown meanwhile) as they do.
    QString draft() const { return m_turn.draft(); }
    void setDraft(const QString &text) { m_turn.setDraft(text); }
    bool isWorking() const { return m_turn.isWorking(); }
    void setIsWorking(bool working);
    // The failure text of the last turn.
    std::optional<QString> error() const { return m_turn.error(); }
    void setError(const std::optional<QString> &error);
    // The running turn's streamed text, and whether it is reasoning. A long
    // thought is held by its end alone: liveThoughtStart says where in the
    // whole thought that end begins (what the screen shows is its last lines).
    QString liveThought() const { return m_turn.liveThought(); }
    qsizetype liveThoughtStart() const { return m_turn.liveThoughtStart(); }
    void setLiveThought(const QString &text, qsizetype start = 0);
    bool liveIsReasoning() const { return m_turn.liveIsReasoning(); }
    void setLiveIsReasoning(bool reasoning);
    // Writes a flush of the streamed answer into its message and names the
    // message, so the screen redraws that one row while the reply streams.
    void setStreamedAnswer(const ChatMessagePtr &message, const QString &text);

    // The running turn's state, read by the tools.
    // Stored names of this turn's photos: "photo1" is the first.
    QStringList turnPhotoNames() const { return m_turn.turnPhotoNames(); }
    void setTurnPhotoNames(const QStringList &names) { m_turn.setTurnPhotoNames(names); }
    // Per link read this turn, its product photo's stored name: "link1" is the first.
    QList<std::optional<QString>> turnLinkImages() const { return m_turn.turnLinkImages(); }
    void setTurnLinkImages(const QList<std::optional<QString>> &images) { m_turn.setTurnLinkImages(images); }
    // The address of each link read this turn, taken when its reading starts.
    QStringList turnLinkURLs() const { return m_turn.turnLinkURLs(); }
    void setTurnLinkURLs(const QStringList &urls) { m_turn.setTurnLinkURLs(urls); }
    // The latest web search's hits, "r1" first; kept across turns.
    QList<SearchHit> lastHits() const { return m_turn.lastHits(); }
    void setLastHits(const QList<SearchHit> &hits) { m_turn.setLastHits(hits); }
    // The running turn's assistant message, which the tools put cards on.
    ChatMessagePtr currentAssistant() const { return m_turn.currentAssistant(); }
    void setCurrentAssistant(const ChatMessagePtr &message) { m_turn.setCurrentAssistant(message); }
    // The on-device session kept between turns, and the key it was made with
    // (the chat instructions as stored and "|online" or "|offline").
    // Shared, so a turn still answering in a session keeps it alive when New
    // chat drops it.
    std::shared_ptr<OnDeviceSession> onDeviceSession() const { return m_turn.onDeviceSession(); }
    void setOnDeviceSession(std::shared_ptr<OnDeviceSession> session);
    QString onDeviceSessionPrompt() const { return m_turn.onDeviceSessionPrompt(); }
    void setOnDeviceSessionPrompt(const QString &key) { m_turn.setOnDeviceSessionPrompt(key); }

    // Fetches every message, oldest first, into messages.
    void reload();
    // Every draft the conversation's proposal cards carry, added or not, in
    // message order and card order within a message.
    QList<ProposalDraft> proposals() const;
    // The closet as the chat sees it: every piece but the photo inbox's
    // drafts, newest first. Fetched afresh on each call.
    QList<GarmentPtr> allGarments() const;
    // The piece's handle in the closet as it stands: "g" and the first four
    // hex digits of its id, more while another piece shares them (see
    // PieceHandles).
    QString shortID(const Garment &piece) const;
    // The handles of the closet as it stands; worked out again after the
    // closet changes.
    const PieceHandles &handles() const;
    // The closet piece a model named: by handle first (or a shorter one only
    // that piece's id begins with), then by name (any case), the newest
    // winning; spaces and tabs around the text are ignored.
    GarmentPtr garment(const QString &ref) const;

    // "Spring", "Summer", "Fall", "Winter" as far as the texts name them in any case.
    static QStringList knownSeasons(const QStringList &texts);
    // The looks and edit items the objects describe, in order; unusable ones
    // are dropped. With a limit, reading stops once that many looks are
    // found. Edit items are limited where their objects are read.
    QList<LookRef> lookRefs(const QList<QJsonObject> &objects, qsizetype limit = -1,
                            bool *piecesCut = nullptr) const;
    QList<EditItemRef> editItemRefs(const QList<QJsonObject> &objects) const;

    // Runs one tool call of a turn and gives the text the model reads (see
    // ChatTools).
    QCoro::Task<QString> runTool(QString name, QJsonObject arguments);

    // The photo store: where the chat's photos are kept and a removed
    // piece's photo is deleted from.
    ImageStore imageStore() const { return m_images; }
    void setImageStore(ImageStore images) { m_images = std::move(images); }

    // Card actions: what the buttons on the chat's cards do. Each rewrites
    // its card in place, saves and reloads. `message` is the message the
    // card was drawn in; without it, the message holding this very card (or
    // else the first holding its id) is taken. An action whose save fails
    // takes its change back and tells why in one sentence.
    using ActionResult = CardActionResult;
    // "Couldn't save that. Try again."
    static QString saveFailedText();
    // "Undo the later change to this piece first."
    static QString undoLaterFirstText();
    // "It's already in your closet."
    static QString alreadyAddedText();
    // The line that ends an answer cut for its length, after a blank line:
    // "(The answer was too long to show in full; it was cut here.)"
    static QString cutForLengthText();
    // The line that ends a partial answer whose turn failed, after a blank
    // line, so it stays marked once the error line is gone:
    // "(This answer is incomplete: the turn failed before it ended.)"
    static QString cutOffText();
    // The line that closes the reply of a turn that ended short (stopped,
    // refused, failed, cut for length or at the request limit) after its
    // tools changed the closet, after any other line, and in place of "That
    // didn't work. Try again.", which would have the user make the changes
    // a second time: "The changes above were made before the reply stopped;
    // each card can undo its own."
    static QString changesMadeText();
    // The line that closes the reply of a turn Clear everything stopped after
    // its tools changed the closet, in place of changesMadeText(): the
    // pieces are gone, so no card has anything left to undo. "The closet was
    // cleared while the reply ran, so the changes above went with it."
    static QString closetClearedText();
    // Whether a tool of the reply's turn changed the closet: a change card,
    // which can undo it, stands on the reply.
    static bool changedTheCloset(const ChatMessage &reply);
    // `note` (one of the lines above), and changesMadeText() after it when
    // the turn changed the closet.
    static QString endNote(const QString &note, bool changed);
    // A text with one of the lines above after it, the text cut first so the
    // whole stays within `maxLength` UTF-16 code units; an empty text gives
    // the note alone.
    static QString withEndNote(const QString &text, const QString &note, qsizetype maxLength);

    // The closet piece with this id (a photo inbox draft is never found).
    GarmentPtr garment(const QUuid &id) const;
    // The editable fields of a piece, kept so a change can be undone.
    GarmentSnapshot snapshot(const Garment &piece) const;
    // Accepts the proposal: stores it as a piece (or `fromForm`, the new piece
    // the add form made from it), marks the proposal's card as added and puts
    // a done card right after it, all in one save. A proposal whose piece is
    // still in the closet is not added again. Without `message`, every message
    // holding the proposal is marked. No piece is added when no card could
    // be written.
    ActionResult addProposal(const ProposalDraft &draft, GarmentPtr fromForm = nullptr,
                             const QUuid &message = {});
    // Rewrites the proposal's card with the edited draft, no longer added.
    ActionResult updateProposal(const ProposalDraft &draft, const QUuid &message = {});
    // Takes back the change of an active done card: puts the saved fields
    // back, or deletes the added piece. Refused while a later change to the
    // same piece is still in place. Any other card is left alone.
    ActionResult undo(const ChatCard &card, const QUuid &message = {});
    // Answers an open confirm card: removes the piece, or keeps it.
    ActionResult resolveRemoval(const ChatCard &card, bool remove, const QUuid &message = {});

    // Card ids. Whether any card of the conversation has this id.
    bool cardIdTaken(const QString &id) const;
    // `base`, or `base` and "-2", "-3" … : the first that no card of the
    // conversation has, or that a card of `replaceIn` has (so a card written
    // again in the same message replaces its earlier self).
    QString uniqueCardID(const QString &base, const ChatMessagePtr &replaceIn = nullptr) const;
    // `prefix` and six hex characters of a new UUID, unused in the conversation.
    QString newCardID(const QString &prefix) const;

    // The system text of a turn: the user's instructions (or the persona),
    // the Internet rules and the closet summary.
    QString instructions() const;
    // Counts, families, brands, tags and, for up to 40 pieces, one line each.
    QString closetSummary() const;
    QString pieceLine(const Garment &piece) const;

    // The turn. send() takes the text and the waiting photos and returns at
    // once; the turn runs in a task of its own. Nothing happens for an empty
    // message or while a turn runs. stop() ends the running turn (any time,
    // with or without one); clear() stops it and deletes the conversation
    // (when that save fails, every message stays and error() says so).
    void send(const QString &text);
    void stop();
    void clear();
    // The model side of a turn for each backend setting.
    // The local one is the server the settings name unless replaced.
    void setBackend(StylistBackend which, std::shared_ptr<ChatBackend> backend);
    // The running turn's token: it fires on stop and New chat. Work a turn
    // waits for (a search, a page read) waits with it.
    CancelToken turnCancelToken() const { return m_turn.turnCancelToken(); }
    // Where the web search is sent (tests point it at a local server).
    QUrl searchEndpoint() const { return m_turn.searchEndpoint(); }
    void setSearchEndpoint(QUrl endpoint) { m_turn.setSearchEndpoint(std::move(endpoint)); }
    // The most a page read or a web search may take in all, so a server that
    // trickles never holds the turn (tests shorten it).
    int webDeadlineMs() const { return m_turn.webDeadlineMs(); }
    void setWebDeadlineMs(int ms) { m_turn.setWebDeadlineMs(ms); }

    // Reads one page for the running turn: takes the next link number, leaves
    // a link or problem card on `into` (not saved) and gives the note for the
    // model. Never fails but for Cancelled, when the turn was stopped.
    // `trustedHost` is the host that may be in the private network, for the
    // page and its photo: none for the page's own (the user gave it).
    QCoro::Task<QString> readLink(QUrl url, ChatMessagePtr into,
                                  std::optional<QString> trustedHost = std::nullopt);
    // Takes back the last link of the turn (its card could not be saved):
    // its number is free again and its photo goes unless something names it.
    void forgetLastLink();
    // The user's text for the model: the text and a block of the notes.
    static QString attachmentText(const QString &text, const QStringList &notes);
    // The links of the user's messages, as stored.
    QStringList pastedLinks() const;

Q_SIGNALS:
    void messagesChanged();
    void pendingImagesChanged();
    void isWorkingChanged();
    void errorChanged();
    void liveThoughtChanged();
    void liveIsReasoningChanged();
    // The streamed answer written into this message changed (at most once
    // per flush of the answer buffer).
    void answerStreamed(const QUuid &messageId);
    // A turn's task has ended, stopped or not.
    void turnTaskEnded();

private:
    StoreContext &m_context;
    ModelSettings &m_settings;
    StylistService &m_stylist;
    // The photo store the parts below share.
    ImageStore m_images;
    ChatConversation m_conversation;
    CardActions m_cards;
    // Last, so it goes first: a turn still running stops before the rest goes.
    RunningTurn m_turn;
};
