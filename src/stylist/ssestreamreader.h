#pragma once

#include "stylist/localmodelclient.h"
#include "stylist/toolcallassembler.h"

#include <QByteArrayView>

// Reads the server-sent events of a streamed chat completion, one line at a
// time: "data:" lines carry a JSON object each, "[DONE]" ends the stream,
// everything else is ignored. Reasoning and answer pieces go to `onThought`
// as they are read. No network here, so it can be fed arbitrary bytes.
//
// The two requests read the events slightly differently:
//   Chat       — a choice's "delta", else its "message", gives reasoning,
//                content and tool-call pieces; all pieces reach onThought.
//   Completion — a "delta" gives reasoning and content; a whole "message"
//                gives only its content, which does not reach onThought.
class SseStreamReader
{
public:
    enum class Kind { Chat, Completion };

    SseStreamReader(Kind kind, LocalModelClient::OnThought onThought);

    // Reads one line (without its terminator). Returns false once "[DONE]"
    // has been read: the stream is over and later lines must not be read.
    // Throws LocalModelError::http(200, message) for an event that carries
    // an error object with a message.
    bool readLine(QByteArrayView line);

    QString answer() const { return m_answer; }
    // Whether any data line held a JSON object.
    bool sawEvent() const { return m_sawEvent; }
    // Whether the stream said it was over: "[DONE]", or a finish_reason on
    // the choice that is read. Servers end every whole answer with one or
    // both, so a body that stops without either was cut short.
    bool sawEnd() const { return m_sawDone || m_sawFinish; }
    QList<LocalModelClient::ToolCallRequest> toolCalls() const { return m_toolCalls.calls(); }

private:
    void readChoice(const QJsonObject &choice);

    Kind m_kind;
    LocalModelClient::OnThought m_onThought;
    QString m_answer;
    bool m_sawEvent = false;
    bool m_sawDone = false;
    bool m_sawFinish = false;
    ToolCallAssembler m_toolCalls;
};
