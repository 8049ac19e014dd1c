#pragma once

#include "chat/chatbackend.h"
#include "model/chatmessage.h"
#include "stylist/localmodelclient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

// The chat turn on the model server the user runs (any OpenAI-compatible
// chat-completions server): the instructions, the recent conversation and
// the user's message, with the photos as images when the model can see
// them; the closet tools (and the web tools with Internet access on) on every
// request; each tool call run through the engine's dispatcher and answered in
// a further request, up to eight requests a turn. Reasoning streams into the
// engine's live thought, the answer into the assistant message, each at
// most once every 0.16 s.
//
// Only the assistant message's text and the tools' cards persist: the JSON
// conversation is rebuilt for every turn.
class LocalChatBackend : public ChatBackend
{
public:
    static constexpr int maxRequests = 8;
    static constexpr int historyLimit = 20;
    static constexpr int photoMaxPixel = 1024;
    static constexpr double temperature = 0.6;
    // The most of a reply the message shows and stores, and the most of one
    // earlier message sent back to the model, in UTF-16 code units; a longer
    // text is cut at a character boundary and ends in "…" (a reply then says
    // it was cut, keptAnswer). A server may stream megabytes before the
    // reply is refused as too large.
    static constexpr qsizetype maxReplyLength = 32'000;
    static constexpr qsizetype maxHistoryLength = 8'000;
    // How much of the reasoning's end the live thought holds, in UTF-16 code
    // units: far more than the few last lines the chat shows of it. The
    // reasoning is never stored or sent back.
    static constexpr qsizetype liveThoughtKeep = 16 * 1024;

    // A reply as the message shows and stores it: whole, or cut to fit
    // maxReplyLength with ChatEngine::cutForLengthText() after it. An
    // answer the stream stopped at a budget (`cut`) ends with that note
    // whatever its length. A cut answer of a turn whose tools `changed` the
    // closet ends with ChatEngine::changesMadeText() too. Always a text of
    // its own, as long as what it keeps.
    static QString keptAnswer(QStringView text, bool cut = false, bool changed = false);

    // "Enter a server address and a model name in Settings."
    static QString notSetUpText();
    // "Done. See the cards above."
    static QString doneText();
    // One reply's tool calls run through the engine's dispatcher, in order;
    // gives each call's answer. The calls are those the stream reader let
    // through, within answerlimits.h's number and lengths. Ends with
    // Cancelled when the turn is stopped.
    static QCoro::Task<QStringList>
    runToolCalls(ChatEngine &engine, QList<LocalModelClient::ToolCallRequest> calls, CancelToken cancel);

    QCoro::Task<void> runTurn(ChatEngine &engine, ChatTurn turn) override;

    // The earlier conversation as sent: the last historyLimit messages other
    // than this turn's two, each as plain text; messages with nothing to say
    // are left out (and not replaced by older ones).
    static QJsonArray historyEntries(const QList<ChatMessagePtr> &messages, const QUuid &userId,
                                     const QUuid &assistantId);
    // One earlier message's text for the model: its text, a note of the
    // photos a user attached, the transcript lines of an assistant's cards;
    // at most maxHistoryLength.
    static QString historyText(const ChatMessage &message);
    // A tool call's arguments: the JSON object the text holds, else empty.
    static QJsonObject toolArguments(const QString &text);
};
