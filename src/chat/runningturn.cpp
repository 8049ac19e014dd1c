#include "chat/runningturn.h"

#include "chat/attachmentnotes.h"
#include "chat/chatbackend.h"
#include "chat/chatconversation.h"
#include "chat/chatengine.h"
#include "chat/localchatbackend.h"
#include "model/incomingphotos.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "model/storeedit.h"
#include "model/stylisterror.h"
#include "readers/linkfinder.h"
#include "readers/linkreader.h"
#include "readers/photoreader.h"
#include "readers/readerfailure.h"
#include "readers/transporterror.h"
#include "readers/webfetch.h"
#include "readers/websearch.h"
#include "stylist/localmodelerror.h"
#include "stylist/ondevicesession.h"
#include "stylist/stylistservice.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QtConcurrent>

namespace {

const QString tryAgainText = QStringLiteral("That didn't work. Try again.");

// The user text of a failed backend turn.
QString turnFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StylistError &e) {
        return e.message();
    } catch (const LocalModelError &e) {
        return e.errorDescription();
    } catch (const TransportError &) {
        return readerFailureText(error);
    } catch (...) {
    }
    return tryAgainText;
}

// The reply of a turn that was stopped (by the user, New chat, Clear
// everything or the window closing): "Stopped." when it has neither text
// nor cards, and after whatever it has, the line saying its changes were
// made when its tools changed the closet, or, when the closet is being
// cleared, that they went with it. None when it stays as it is.
std::optional<QString> stoppedText(const ChatMessage &reply, bool closetCleared = false)
{
    if (ChatEngine::changedTheCloset(reply))
        return ChatEngine::withEndNote(
            reply.text(), closetCleared ? ChatEngine::closetClearedText() : ChatEngine::changesMadeText(),
            LocalChatBackend::maxReplyLength);
    if (reply.text().isEmpty() && reply.cards().isEmpty())
        return QStringLiteral("Stopped.");
    return std::nullopt;
}

// Copies the photos into the photo store, in order; a file that is no image
// or cannot be stored is left out. Temporary files of the app's own (a
// paste, a camera capture) are removed once read. Runs off the GUI thread.
QStringList storePhotos(const ImageStore &store, const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths) {
        try {
            names.append(store.saveFile(path));
        } catch (const StylistError &) {
        }
        if (IncomingPhotos::isIncoming(path))
            QFile::remove(path);
    }
    return names;
}

} // namespace

RunningTurn::RunningTurn(ChatEngine &engine, ChatConversation &conversation, StoreContext &context,
                         ModelSettings &settings, StylistService &stylist, const ImageStore &images,
                         QObject *parent)
    : QObject(parent), m_engine(engine), m_conversation(conversation), m_context(context),
      m_settings(settings), m_stylist(stylist), m_images(images),
      m_searchEndpoint(WebSearch::searchEndpoint()), m_webDeadlineMs(WebFetch::pageDeadlineMs),
      m_localBackend(std::make_shared<LocalChatBackend>())
{
    // Clear everything stops a running turn first, as New chat does: the
    // rest of its reply would run against the emptied closet.
    connect(&context, &StoreContext::closetClearing, this, [this] {
        if (m_isWorking)
            stop(true);
    });
}

RunningTurn::~RunningTurn()
{
    // A turn still waiting touches nothing once it resumes.
    m_turnCancel.cancel();
    // The window closing cuts a turn short as a stop does: a reply whose
    // tools changed the closet says so when the chat is opened again.
    if (m_currentAssistant && ChatEngine::changedTheCloset(*m_currentAssistant)) {
        if (const std::optional<QString> text = stoppedText(*m_currentAssistant)) {
            m_currentAssistant->setText(*text);
            m_context.save();
        }
    }
}

void RunningTurn::setPendingImages(const QStringList &paths)
{
    if (m_pendingImages == paths)
        return;
    m_pendingImages = paths;
    Q_EMIT pendingImagesChanged();
}

void RunningTurn::setIsWorking(bool working)
{
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
}

void RunningTurn::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void RunningTurn::setLiveThought(const QString &text, qsizetype start)
{
    if (m_liveThoughtStart == start && m_liveThought == text)
        return;
    m_liveThought = text;
    m_liveThoughtStart = start;
    Q_EMIT liveThoughtChanged();
}

void RunningTurn::setLiveIsReasoning(bool reasoning)
{
    if (m_liveIsReasoning == reasoning)
        return;
    m_liveIsReasoning = reasoning;
    Q_EMIT liveIsReasoningChanged();
}

void RunningTurn::setStreamedAnswer(const ChatMessagePtr &message, const QString &text)
{
    if (!message || message->text() == text)
        return;
    message->setText(text);
    Q_EMIT answerStreamed(message->id());
}

void RunningTurn::setBackend(StylistBackend which, std::shared_ptr<ChatBackend> backend)
{
    (which == StylistBackend::Local ? m_localBackend : m_onDeviceBackend) = std::move(backend);
}

void RunningTurn::send(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && m_pendingImages.isEmpty())
        return;
    if (m_isWorking)
        return;
    setError(std::nullopt);
    const QStringList images = m_pendingImages;
    setPendingImages({});

    // The turn's token: a new generation and a fresh cancel source, so that
    // nothing an older turn still finishes can reach this one.
    m_turnCancel = CancelSource();
    const quint64 generation = ++m_turnGeneration;
    // Working from this moment: a second send before the turn's task has
    // begun is refused too.
    setIsWorking(true);
    m_task.emplace(runTurn(trimmed, images, generation, m_turnCancel.token()));
}

void RunningTurn::stop(bool closetCleared)
{
    endTurn(closetCleared);
    m_conversation.reload();
}

void RunningTurn::endTurn(bool closetCleared)
{
    // Ending the token first: whatever the stopped turn still finishes
    // touches nothing of the engine from here on, so stop settles the
    // engine's state itself.
    m_turnCancel.cancel();
    ++m_turnGeneration;
    m_task.reset();
    setIsWorking(false);
    setLiveThought(QString());
    if (m_currentAssistant)
        if (const std::optional<QString> text = stoppedText(*m_currentAssistant, closetCleared))
            m_currentAssistant->setText(*text);
    m_currentAssistant.reset();
    m_context.save();
}

void RunningTurn::clear()
{
    // The running turn ends as a stop ends it, but the conversation is read
    // once, after the deletion: a reload here would sort and compare every
    // message only to let them go.
    endTurn(false);
    // Every stored message, also one a reload has not shown yet, in one
    // edit: when the save fails every message comes back, so the chat goes
    // on showing what the file holds and no later save (a turn, the quit)
    // deletes them behind the failure the user was told of.
    StoreEdit edit(m_context);
    // Read through a const list: the store keeps its own, and a loop over a
    // list it shares would copy every pointer first.
    const QList<ChatMessagePtr> messages = m_context.chatMessages();
    for (const ChatMessagePtr &message : messages)
        edit.remove(message);
    if (!edit.save()) {
        setError(newChatFailedText());
        m_conversation.reload();
        return;
    }
    setError(std::nullopt);
    setOnDeviceSession(nullptr);
    m_conversation.reload();
}

QString RunningTurn::newChatFailedText()
{
    return QStringLiteral("Couldn't start a new chat. Try again.");
}

QCoro::Task<void> RunningTurn::runTurn(QString text, QStringList images, quint64 generation,
                                       CancelToken token)
{
    // The engine, and the turn with it, may go while the turn waits;
    // nothing is touched then.
    const QPointer<RunningTurn> alive(this);
    setLiveThought(QString());
    setLiveIsReasoning(false);

    // Copies of the photos first, away from the GUI thread: every later step
    // reads the stored copy.
    QStringList photoNames;
    if (!images.isEmpty()) {
        const ImageStore store = m_images;
        QFuture<QStringList> storing = QtConcurrent::run(storePhotos, store, images);
        photoNames = co_await storing;
        if (!alive || token.isCancelled()) {
            // Stopped before the message was stored: the copies name nothing.
            for (const QString &name : photoNames)
                store.remove(name);
            if (alive)
                Q_EMIT turnTaskEnded();
            co_return;
        }
    }

    QStringList links;
    for (const QUrl &url : LinkReader::links(text))
        links.append(url.toString(QUrl::FullyEncoded));

    auto user = std::make_shared<ChatMessage>(QStringLiteral("user"), text, photoNames, links);
    m_context.insert(user);
    auto assistant =
        std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(), QStringList());
    m_context.insert(assistant);
    m_currentAssistant = assistant;
    m_context.save();
    m_conversation.reload();

    m_turnPhotoNames = photoNames;
    m_turnLinkImages.clear();
    m_turnLinkURLs.clear();

    std::exception_ptr failure;
    try {
        auto reading = readAttachments(assistant, photoNames, links, token);
        const QStringList notes = co_await std::move(reading);
        token.throwIfCancelled();
        m_context.save();
        m_conversation.reload();
        token.throwIfCancelled();

        const std::shared_ptr<ChatBackend> backend =
            m_settings.backend() == StylistBackend::Local ? m_localBackend : m_onDeviceBackend;
        if (!backend)
            throw StylistError(tryAgainText);
        auto answering = backend->runTurn(m_engine, ChatTurn{user, assistant, notes, token});
        co_await std::move(answering);
    } catch (const Cancelled &) {
        // Only the turn's own token stops a turn quietly. A cancellation
        // from anywhere else (a stream the server reset) is a failed answer.
        if (!token.isCancelled())
            failure = std::make_exception_ptr(LocalModelError::offline(LocalModelError::cutShort));
    } catch (...) {
        failure = std::current_exception();
    }

    // A stopped turn, or one a newer turn replaced, leaves everything alone:
    // stop and New chat settled the engine already.
    if (!alive)
        co_return;
    if (token.isCancelled() || generation != m_turnGeneration) {
        Q_EMIT turnTaskEnded();
        co_return;
    }
    // What the turn showed of a local server reaches the model status at once.
    m_stylist.noteLocalReply(failure);
    if (failure) {
        // A partial answer says it is cut, also once the error line is gone.
        // A turn whose tools changed the closet says so, whatever text came
        // before: its cards stand, and trying again would make the changes
        // twice.
        const bool changed = ChatEngine::changedTheCloset(*assistant);
        if (assistant->text().isEmpty())
            assistant->setText(changed ? ChatEngine::changesMadeText() : tryAgainText);
        else
            assistant->setText(ChatEngine::withEndNote(assistant->text(),
                                                       ChatEngine::endNote(ChatEngine::cutOffText(), changed),
                                                       LocalChatBackend::maxReplyLength));
        setError(turnFailureText(failure));
    }
    m_context.save();
    m_conversation.reload();
    setIsWorking(false);
    setLiveThought(QString());
    m_currentAssistant.reset();
    Q_EMIT turnTaskEnded();
}

QCoro::Task<QStringList> RunningTurn::readAttachments(ChatMessagePtr assistant, QStringList photoNames,
                                                      QStringList links, CancelToken token)
{
    QStringList notes;
    if (!photoNames.isEmpty()) {
        for (qsizetype i = 0; i < photoNames.size(); ++i) {
            token.throwIfCancelled();
            const std::optional<QString> path = m_images.pathFor(photoNames.at(i));
            if (!path)
                continue;
            std::optional<PhotoScan> scan;
            try {
                auto scanning = PhotoReader::scan(*path);
                scan = co_await std::move(scanning);
            } catch (...) {
                // A photo that cannot be read gets no note; its handle stays.
            }
            token.throwIfCancelled();
            if (scan)
                notes.append(AttachmentNotes::photoNote(int(i + 1), *scan, m_stylist.canSeePhotos()));
        }
        assistant->upsertCard(AttachmentNotes::photoActivity(assistant->id(), int(photoNames.size()),
                                                             m_stylist.canSeePhotos()));
    }

    if (links.isEmpty())
        co_return notes;
    if (!m_settings.internetAccess()) {
        notes.append(AttachmentNotes::internetOffNote());
        co_return notes;
    }
    for (const QString &text : links) {
        token.throwIfCancelled();
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.isRelative())
            continue;
        auto reading = readLink(url, assistant, std::nullopt);
        notes.append(co_await std::move(reading));
    }
    co_return notes;
}

void RunningTurn::forgetLastLink()
{
    if (m_turnLinkURLs.isEmpty())
        return;
    m_turnLinkURLs.removeLast();
    if (m_turnLinkImages.size() > m_turnLinkURLs.size()) {
        const std::optional<QString> photo = m_turnLinkImages.takeLast();
        if (photo && !m_context.photoNamed(*photo))
            m_images.remove(photo);
    }
}

QCoro::Task<QString> RunningTurn::readLink(QUrl url, ChatMessagePtr into, std::optional<QString> trustedHost)
{
    const CancelToken token = m_turnCancel.token();
    const ImageStore store = m_images;
    const int n = int(m_turnLinkURLs.size() + 1);
    m_turnLinkURLs.append(url.toString(QUrl::FullyEncoded));

    std::optional<LinkRead> read;
    QString failure;
    try {
        auto reading = LinkReader::read(url, token, trustedHost, m_webDeadlineMs);
        read = co_await std::move(reading);
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        failure = readerFailureText(std::current_exception());
    }
    token.throwIfCancelled();

    if (!read) {
        m_turnLinkImages.append(std::nullopt);
        if (into)
            into->upsertCard(AttachmentNotes::linkProblem(n, into->id(), failure));
        co_return AttachmentNotes::linkFailureNote(n, failure);
    }

    auto fetching = LinkReader::downloadImage(read->imageURL, store, token, trustedHost.value_or(url.host()));
    const std::optional<QString> imageName = co_await std::move(fetching);
    AttachmentNotes::LinkPhoto photo;
    if (imageName) {
        photo.fetched = true;
        try {
            auto scanning = PhotoReader::scan(store.pathFor(*imageName).value_or(QString()));
            const PhotoScan scan = co_await std::move(scanning);
            photo.colours = scan.colours;
        } catch (...) {
            // The photo stays stored and named; the note says none was read.
        }
        if (token.isCancelled()) {
            // Nobody will name the photo now.
            store.remove(imageName);
            throw Cancelled();
        }
    }
    m_turnLinkImages.append(imageName);
    if (into)
        into->upsertCard(AttachmentNotes::linkCard(n, into->id(), *read, imageName));
    co_return AttachmentNotes::linkNote(n, *read, photo);
}
