#include "chat/localchatbackend.h"

#include "base/log.h"
#include "base/textcount.h"
#include "base/utf8.h"
#include "chat/attachmentnotes.h"
#include "chat/chatengine.h"
#include "chat/tooldefinitions.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "model/stylisterror.h"
#include "stylist/exchangebudget.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"
#include "stylist/stylistservice.h"
#include "stylist/thoughtbuffer.h"

#include <QCoro/QCoroFuture>
#include <QJsonDocument>
#include <QPointer>
#include <QtConcurrent>
#include <algorithm>
#include <memory>

namespace {

QJsonObject entry(const QString &role, const QJsonValue &content)
{
    return QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

// The user's entry with photos: the text first, then one image part per
// photo that could be encoded. Runs on the thread pool.
QJsonArray photoParts(const QString &userText, const QStringList &paths)
{
    QJsonArray parts{
        QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), userText}}};
    for (const QString &path : paths) {
        const std::optional<QString> url =
            LocalModelClient::imageDataURL(path, LocalChatBackend::photoMaxPixel);
        if (!url)
            continue;
        parts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("image_url")},
                                 {QStringLiteral("image_url"), QJsonObject{{QStringLiteral("url"), *url}}}});
    }
    return parts;
}

// A reply with tool calls as the next request echoes it: the answer as the
// message kept it, and each call.
QJsonObject toolCallsEntry(const QString &answer, const QList<LocalModelClient::ToolCallRequest> &toolCalls)
{
    QJsonArray calls;
    for (const LocalModelClient::ToolCallRequest &call : toolCalls) {
        calls.append(QJsonObject{
            {QStringLiteral("id"), call.id},
            {QStringLiteral("type"), QStringLiteral("function")},
            {QStringLiteral("function"),
             QJsonObject{{QStringLiteral("name"), call.name}, {QStringLiteral("arguments"), call.arguments}}},
        });
    }
    QJsonObject result = entry(QStringLiteral("assistant"),
                               answer.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(answer));
    result.insert(QStringLiteral("tool_calls"), calls);
    return result;
}

QJsonObject toolResultEntry(const QString &callId, const QString &result)
{
    QJsonObject answer = entry(QStringLiteral("tool"), result);
    answer.insert(QStringLiteral("tool_call_id"), callId);
    return answer;
}

// The tool definitions never change while the app runs: each set is built
// once, not on every turn.
const QJsonArray &toolDefinitions(bool internetAccess)
{
    static const QJsonArray offline = chatToolDefinitions(false);
    static const QJsonArray online = chatToolDefinitions(true);
    return internetAccess ? online : offline;
}

// The two buffers of one request: reasoning for the live thought, answer text
// for the assistant message. Each publishes only while its turn has not been
// stopped, so a stopped turn never writes over a newer one; ending them (also
// by dropping them) silences a flush still waiting.
struct LiveText
{
    std::unique_ptr<ThoughtBuffer> thought;
    std::unique_ptr<ThoughtBuffer> answer;

    ~LiveText()
    {
        thought->end();
        answer->end();
    }
};

std::shared_ptr<LiveText> makeLiveText(ChatEngine &engine, const ChatTurn &turn)
{
    QPointer<ChatEngine> owner(&engine);
    const CancelToken cancel = turn.cancel;
    const std::weak_ptr<ChatMessage> assistant = turn.assistant;
    auto live = std::make_shared<LiveText>();
    // Only the thought's last lines ever show: the buffer keeps its end, so
    // each flush of a flood of reasoning costs what shows of it.
    live->thought = std::make_unique<ThoughtBuffer>(
        [owner, cancel](const QString &text, qsizetype start, bool reasoning) {
            if (!owner || cancel.isCancelled())
                return;
            owner->setLiveThought(reasoning ? text : QString(), reasoning ? start : 0);
            owner->setLiveIsReasoning(reasoning);
        },
        LocalChatBackend::liveThoughtKeep);
    live->answer = std::make_unique<ThoughtBuffer>([owner, cancel, assistant](const QString &text, bool) {
        if (!owner || cancel.isCancelled())
            return;
        const ChatMessagePtr message = assistant.lock();
        if (message && owner->currentAssistant() == message)
            owner->setStreamedAnswer(message, LocalChatBackend::keptAnswer(text));
    });
    return live;
}

LocalModelClient::OnThought sinkFor(const std::shared_ptr<LiveText> &live)
{
    return [live](const QString &piece, bool reasoning) {
        if (reasoning) {
            live->thought->append(piece, true);
            return;
        }
        // The first answer piece after reasoning clears the live thought.
        live->thought->append(QString(), false);
        // What is shown is cut at maxReplyLength, which clippedText decides
        // from the first maxReplyLength + 1 code units: the buffer keeps no
        // more, so a long answer costs nothing more per piece once cut.
        const qsizetype room = LocalChatBackend::maxReplyLength + 1 - live->answer->text().size();
        if (room > 0)
            live->answer->append(piece.size() <= room ? piece : piece.first(room), false);
    };
}

// A failed request keeps every piece of answer that arrived, also the ones a
// waiting flush had not shown yet.
void keepStreamedAnswer(const ChatEngine &engine, const ChatTurn &turn, const LiveText &live)
{
    if (turn.cancel.isCancelled() || engine.currentAssistant() != turn.assistant)
        return;
    if (!live.answer->text().isEmpty())
        turn.assistant->setText(clippedText(live.answer->text(), LocalChatBackend::maxReplyLength));
}

} // namespace

QString LocalChatBackend::keptAnswer(QStringView text, bool cut, bool changed)
{
    // A text of its own, sized to what is kept: never the room of the
    // reply it came from. The cut looks no further than this.
    if (text.size() <= maxReplyLength && !cut)
        return text.toString();
    return ChatEngine::withEndNote(text.first(std::min(text.size(), maxReplyLength + 1)).toString(),
                                   ChatEngine::endNote(ChatEngine::cutForLengthText(), changed),
                                   maxReplyLength);
}

QString LocalChatBackend::notSetUpText()
{
    return QStringLiteral("Enter a server address and a model name in Settings.");
}

QString LocalChatBackend::doneText()
{
    return QStringLiteral("Done. See the cards above.");
}

QCoro::Task<QStringList> LocalChatBackend::runToolCalls(ChatEngine &engine,
                                                        QList<LocalModelClient::ToolCallRequest> calls,
                                                        CancelToken cancel)
{
    QStringList results;
    results.reserve(calls.size());
    for (const LocalModelClient::ToolCallRequest &call : std::as_const(calls)) {
        // The window draws and takes input between calls: a reply of many
        // calls that finish at once (proposals, changes) would otherwise
        // hold it for all their cards together.
        if (!results.isEmpty())
            co_await sleepFor(0, cancel);
        auto running = engine.runTool(call.name, toolArguments(call.arguments));
        results.append(co_await std::move(running));
        cancel.throwIfCancelled();
    }
    co_return results;
}

QString LocalChatBackend::historyText(const ChatMessage &message)
{
    QString text = message.text();
    if (!message.isAssistant()) {
        const qsizetype photos = message.imageNames().size();
        if (photos > 0) {
            text += QStringLiteral("\n(attached %1 photo%2)")
                        .arg(photos)
                        .arg(photos == 1 ? QString() : QStringLiteral("s"));
        }
        return clippedText(text, maxHistoryLength);
    }
    const QList<ChatCard> cards = message.cards();
    if (!cards.isEmpty()) {
        QStringList lines;
        lines.reserve(cards.size());
        for (const ChatCard &card : cards)
            lines.append(card.transcriptLine());
        text += QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    }
    return clippedText(text, maxHistoryLength);
}

QJsonArray LocalChatBackend::historyEntries(const QList<ChatMessagePtr> &messages, const QUuid &userId,
                                            const QUuid &assistantId)
{
    QList<ChatMessagePtr> earlier;
    for (const ChatMessagePtr &message : messages) {
        if (message->id() != userId && message->id() != assistantId)
            earlier.append(message);
    }
    if (earlier.size() > historyLimit)
        earlier = earlier.mid(earlier.size() - historyLimit);

    QJsonArray entries;
    for (const ChatMessagePtr &message : earlier) {
        const QString text = historyText(*message);
        if (text.isEmpty())
            continue;
        entries.append(
            entry(message->isAssistant() ? QStringLiteral("assistant") : QStringLiteral("user"), text));
    }
    return entries;
}

QJsonObject LocalChatBackend::toolArguments(const QString &text)
{
    // An escaped lone surrogate reads as U+FFFD, never as half a character.
    QByteArray json = text.toUtf8();
    replaceLoneSurrogateEscapes(json);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

QCoro::Task<void> LocalChatBackend::runTurn(ChatEngine &engine, ChatTurn turn)
{
    ModelSettings &settings = engine.settings();
    const std::optional<LocalModelClient> client =
        LocalModelClient::make(settings.baseURL(), settings.apiKey());
    if (!client || !settings.localReady())
        throw StylistError(notSetUpText(), false);

    QJsonArray wire{entry(QStringLiteral("system"), engine.instructions())};
    const QJsonArray history = historyEntries(engine.messages(), turn.user->id(), turn.assistant->id());
    for (const QJsonValue &earlier : history)
        wire.append(earlier);

    const QString userText = AttachmentNotes::attachmentText(turn.user->text(), turn.notes);
    const qsizetype userIndex = wire.size();
    bool sentPhotos = false;
    const QStringList photoNames = turn.user->imageNames();
    if (engine.stylist().canSeePhotos() && !photoNames.isEmpty()) {
        // Only the photo store's own names become paths.
        const ImageStore images = engine.imageStore();
        QStringList paths;
        for (const QString &name : photoNames) {
            if (const std::optional<QString> path = images.pathFor(name))
                paths.append(*path);
        }
        // Decoding and encoding the photos happens off the GUI thread.
        auto encoding = QtConcurrent::run(&photoParts, userText, paths);
        const QJsonArray parts = co_await encoding;
        turn.cancel.throwIfCancelled();
        wire.append(entry(QStringLiteral("user"), parts));
        sentPhotos = true;
    } else {
        wire.append(entry(QStringLiteral("user"), userText));
    }

    const QJsonArray &tools = toolDefinitions(settings.internetAccess());
    // One budget for every request of the turn: what the server sends in
    // all, and how much any request may outgrow the first.
    const auto budget = std::make_shared<ExchangeBudget>();

    std::shared_ptr<LiveText> live;
    for (int round = 0;; ++round) {
        turn.cancel.throwIfCancelled();
        turn.assistant->setText(QString());
        // Fresh buffers for every request; the last request's are ended, so
        // none of its text can arrive late.
        live = makeLiveText(engine, turn);

        qCInfo(lcModel, "chat turn: request %d, %lld entries%s", round + 1,
               static_cast<long long>(wire.size()), sentPhotos ? ", with photos" : "");
        LocalModelClient::ChatReply reply;
        bool photosRefused = false;
        bool noImages = false;
        try {
            auto request = client->chat(wire, tools, engine.settings().model(), temperature, sinkFor(live),
                                        turn.cancel, budget);
            reply = co_await std::move(request);
        } catch (const LocalModelError &error) {
            if (!sentPhotos || error.kind() != LocalModelError::Kind::Http) {
                keepStreamedAnswer(engine, turn, *live);
                throw;
            }
            qCInfo(lcModel, "chat turn: HTTP %d on a request with photos; sending it again without them",
                   error.status());
            photosRefused = true;
            noImages = error.saysNoImages();
        }

        if (photosRefused) {
            turn.cancel.throwIfCancelled();
            wire[userIndex] = entry(QStringLiteral("user"), userText);
            try {
                auto again = client->chat(wire, tools, engine.settings().model(), temperature, sinkFor(live),
                                          turn.cancel, budget);
                reply = co_await std::move(again);
            } catch (const LocalModelError &) {
                keepStreamedAnswer(engine, turn, *live);
                throw;
            }
            turn.cancel.throwIfCancelled();
            // Only a server that said the model takes no images marks it;
            // a passing failure leaves the next turn free to send photos.
            if (noImages)
                engine.stylist().markPhotoRefused();
            sentPhotos = false;
        }
        turn.cancel.throwIfCancelled();

        if (reply.toolCalls.isEmpty()) {
            // The final text replaces whatever a waiting flush would show.
            live.reset();
            // An answer cut short after the tools changed the closet says
            // so: what it would have said of them may be in the part lost.
            turn.assistant->setText(keptAnswer(QStringView(reply.answer).trimmed(), reply.cutForLength,
                                               ChatEngine::changedTheCloset(*turn.assistant)));
            co_return;
        }

        // Text streamed alongside the calls stays while they run, and is
        // what the next request echoes, with the calls (the stream reader
        // refuses a reply with more calls than the chat runs, or with longer
        // ids, names or arguments), each with its answer.
        live->answer->end();
        const QString kept = keptAnswer(reply.answer);
        turn.assistant->setText(kept);
        wire.append(toolCallsEntry(kept, reply.toolCalls));
        auto running = runToolCalls(engine, reply.toolCalls, turn.cancel);
        const QStringList results = co_await std::move(running);
        for (qsizetype i = 0; i < reply.toolCalls.size(); ++i)
            wire.append(toolResultEntry(reply.toolCalls.at(i).id, results.value(i)));
        // A failed save is logged by the store; the turn goes on.
        engine.context().save();
        engine.reload();

        if (round == maxRequests - 1) {
            live.reset();
            // The model never hears how these calls went, so a turn whose
            // tools changed the closet closes on what was done.
            const QStringView streamed = QStringView(reply.answer).trimmed();
            if (!ChatEngine::changedTheCloset(*turn.assistant)) {
                const QString kept = keptAnswer(streamed);
                turn.assistant->setText(kept.isEmpty() ? doneText() : kept);
            } else if (streamed.size() > maxReplyLength) {
                turn.assistant->setText(keptAnswer(streamed, true, true));
            } else {
                turn.assistant->setText(ChatEngine::withEndNote(
                    streamed.toString(), ChatEngine::changesMadeText(), maxReplyLength));
            }
            co_return;
        }
    }
}
