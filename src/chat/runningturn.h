#pragma once

#include "base/cancel.h"
#include "model/chatmessage.h"
#include "model/modelsettings.h"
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
class ChatConversation;
class ChatEngine;
class ImageStore;
class OnDeviceSession;
class StoreContext;
class StylistService;

// The chat's turn: what waits under the message box, the turn that runs
// (its task, its token, what it streams and the photos and links it reads),
// and the few values that live from one turn to the next. Each notifying
// value notifies only when it really changes.
class RunningTurn : public QObject
{
    Q_OBJECT
public:
    // `engine` is handed to the backends, whose tools act through it.
    RunningTurn(ChatEngine &engine, ChatConversation &conversation, StoreContext &context,
                ModelSettings &settings, StylistService &stylist, const ImageStore &images,
                QObject *parent = nullptr);
    ~RunningTurn() override;

    QStringList pendingImages() const { return m_pendingImages; }
    void setPendingImages(const QStringList &paths);
    QString draft() const { return m_draft; }
    void setDraft(const QString &text) { m_draft = text; }
    bool isWorking() const { return m_isWorking; }
    void setIsWorking(bool working);
    std::optional<QString> error() const { return m_error; }
    void setError(const std::optional<QString> &error);
    QString liveThought() const { return m_liveThought; }
    qsizetype liveThoughtStart() const { return m_liveThoughtStart; }
    void setLiveThought(const QString &text, qsizetype start = 0);
    bool liveIsReasoning() const { return m_liveIsReasoning; }
    void setLiveIsReasoning(bool reasoning);
    void setStreamedAnswer(const ChatMessagePtr &message, const QString &text);

    QStringList turnPhotoNames() const { return m_turnPhotoNames; }
    void setTurnPhotoNames(const QStringList &names) { m_turnPhotoNames = names; }
    QList<std::optional<QString>> turnLinkImages() const { return m_turnLinkImages; }
    void setTurnLinkImages(const QList<std::optional<QString>> &images) { m_turnLinkImages = images; }
    QStringList turnLinkURLs() const { return m_turnLinkURLs; }
    void setTurnLinkURLs(const QStringList &urls) { m_turnLinkURLs = urls; }
    QList<SearchHit> lastHits() const { return m_lastHits; }
    void setLastHits(const QList<SearchHit> &hits) { m_lastHits = hits; }
    ChatMessagePtr currentAssistant() const { return m_currentAssistant; }
    void setCurrentAssistant(const ChatMessagePtr &message) { m_currentAssistant = message; }
    std::shared_ptr<OnDeviceSession> onDeviceSession() const { return m_onDeviceSession; }
    void setOnDeviceSession(std::shared_ptr<OnDeviceSession> session)
    {
        m_onDeviceSession = std::move(session);
    }
    QString onDeviceSessionPrompt() const { return m_onDeviceSessionPrompt; }
    void setOnDeviceSessionPrompt(const QString &key) { m_onDeviceSessionPrompt = key; }

    void send(const QString &text);
    // `closetCleared`: Clear everything is stopping the turn, and the reply's
    // last line says its changes went with the closet.
    void stop(bool closetCleared = false);
    // Deletes every message in one save. When the save fails, every message
    // stays (live and stored) and error() says so.
    void clear();
    static QString newChatFailedText();
    void setBackend(StylistBackend which, std::shared_ptr<ChatBackend> backend);
    CancelToken turnCancelToken() const { return m_turnCancel.token(); }
    QUrl searchEndpoint() const { return m_searchEndpoint; }
    void setSearchEndpoint(QUrl endpoint) { m_searchEndpoint = std::move(endpoint); }
    int webDeadlineMs() const { return m_webDeadlineMs; }
    void setWebDeadlineMs(int ms) { m_webDeadlineMs = ms; }

    QCoro::Task<QString> readLink(QUrl url, ChatMessagePtr into, std::optional<QString> trustedHost);
    void forgetLastLink();

Q_SIGNALS:
    void pendingImagesChanged();
    void isWorkingChanged();
    void errorChanged();
    void liveThoughtChanged();
    void liveIsReasoningChanged();
    void answerStreamed(const QUuid &messageId);
    void turnTaskEnded();

private:
    // What stop() does but reading the conversation again: the turn's token
    // ends, its state settles and its reply is stored as it stands.
    void endTurn(bool closetCleared);
    QCoro::Task<void> runTurn(QString text, QStringList images, quint64 generation, CancelToken token);
    // The photos' and links' notes, in order; the cards go on `assistant`.
    QCoro::Task<QStringList> readAttachments(ChatMessagePtr assistant, QStringList photoNames,
                                             QStringList links, CancelToken token);

    ChatEngine &m_engine;
    ChatConversation &m_conversation;
    StoreContext &m_context;
    ModelSettings &m_settings;
    StylistService &m_stylist;
    const ImageStore &m_images;

    QStringList m_pendingImages;
    QString m_draft;
    bool m_isWorking = false;
    std::optional<QString> m_error;
    QString m_liveThought;
    qsizetype m_liveThoughtStart = 0;
    bool m_liveIsReasoning = false;

    // The latest turn: its task (kept until the next send or a stop), what
    // cancels it and its generation, so a stale turn leaves shared state alone.
    std::optional<QCoro::Task<void>> m_task;
    CancelSource m_turnCancel;
    quint64 m_turnGeneration = 0;

    std::shared_ptr<OnDeviceSession> m_onDeviceSession;
    QString m_onDeviceSessionPrompt;
    QStringList m_turnPhotoNames;
    QList<std::optional<QString>> m_turnLinkImages;
    QStringList m_turnLinkURLs;
    QList<SearchHit> m_lastHits;
    ChatMessagePtr m_currentAssistant;

    QUrl m_searchEndpoint;
    int m_webDeadlineMs;
    std::shared_ptr<ChatBackend> m_localBackend;
    std::shared_ptr<ChatBackend> m_onDeviceBackend;
};
