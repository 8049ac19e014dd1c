#pragma once

#include "httptestserver.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// A scripted server-sent-event body for a chat-completions stream. Each call
// adds one event (a "data:" line followed by a blank line) or one raw line;
// toResponse() turns the script into a streamed HTTP answer. The events made
// from deltas, messages and finishes, and the answer's headers, are dressed
// as the server personality (serverpersonality.h) writes them; event() and
// line() are sent as given.
//
//     SseScript()
//         .reasoning("thinking")                   // delta.reasoning_content
//         .content("Hel").content("lo")            // delta.content
//         .toolCall(0, "call_a", "search", "{\"q\":")
//         .toolCall(0, {}, {}, "\"linen\"}")       // more arguments of call 0
//         .done()                                  // data: [DONE]
//         .toResponse();
//
// By default every event is its own chunk, written at once. pause(ms) delays
// the next event; splitEvery(n) re-cuts the whole body into n-byte chunks so
// that lines (and UTF-8 characters) straddle chunk borders.
class SseScript
{
public:
    // delta {"content": text}
    SseScript &content(const QString &text);
    // Answer text of `units` UTF-16 code units of `fill`, in events of at
    // most `piece` units each.
    SseScript &longContent(qsizetype units, QChar fill = QLatin1Char('w'), qsizetype piece = 64 * 1024);
    // Answer text of `units` code units of "w", `tokenUnits` of them an
    // event, each event a line of `lineBytes` bytes (at least about 210) as
    // llama.cpp frames a token: every field of its chunks, the id padded to
    // the length; then a blank line. Whatever the personality.
    SseScript &framedContent(qsizetype units, qsizetype tokenUnits, qsizetype lineBytes);
    // delta {key: text}; servers use "reasoning_content" or "reasoning" (by
    // default the one the server personality uses; see serverpersonality.h).
    SseScript &reasoning(const QString &text, const QString &key = QString());
    // choices[0].delta = `delta`, as given.
    SseScript &delta(const QJsonObject &delta);
    // choices[0].message = `message`, for servers that send whole messages.
    SseScript &message(const QJsonObject &message);
    // One tool-call piece in delta.tool_calls. Absent parts are left out:
    // no index, no id, no name or no arguments.
    SseScript &toolCall(std::optional<int> index, const QString &id, const QString &name,
                        const std::optional<QString> &arguments);
    // Any object as one event, as given.
    SseScript &event(const QJsonObject &object);
    // {"error": {"message": message}} in the middle of the stream (llama.cpp:
    // an "error:" line with its error object, then "data: [DONE]").
    SseScript &errorEvent(const QString &message);
    // One raw line, sent as given with a line terminator.
    SseScript &line(const QByteArray &raw);
    // "data: [DONE]"
    SseScript &done();

    // Waits `ms` before the next event.
    SseScript &pause(int ms);
    // Re-cuts the body into chunks of `bytes` bytes, each written `delayMs`
    // after the previous one (the script's own pauses are then ignored).
    SseScript &splitEvery(int bytes, int delayMs = 0);
    // Terminates lines with `ending` ("\n" by default; "\r\n" or "\r").
    SseScript &lineEnding(const QByteArray &ending);
    // Drops the connection after the last chunk instead of ending the body.
    SseScript &closeMidStream();
    // Resets the connection (TCP RST) after the last chunk.
    SseScript &resetMidStream();
    // Sends the body unframed, ended by closing the connection.
    SseScript &withoutFraming();
    // An event whose first choice ends with this finish_reason and an empty delta.
    SseScript &finish(const QString &reason = QStringLiteral("stop"));

    // The whole body as one byte string.
    QByteArray bytes() const;
    // The chunks as they will be written.
    QList<HttpTestServer::Chunk> chunks() const;
    // A streamed answer with Content-Type "text/event-stream".
    HttpTestServer::Response toResponse(int status = 200) const;
    // The same, written as the client reads it (HttpTestServer's `paced`),
    // so that a long answer is never held whole in the server's buffers.
    HttpTestServer::Response toPacedResponse() const;

    // find_garments arguments of exactly `units` UTF-16 code units.
    static QString paddedQuery(qsizetype units);

private:
    struct Item
    {
        QByteArray line; // without terminator
        bool blankAfter;
        int delayMs;
    };
    SseScript &add(const QByteArray &line, bool blankAfter);
    // One chunk around this choice, as the server personality writes it.
    SseScript &chunk(const QJsonObject &choice);

    QList<Item> m_items;
    int m_pendingDelay = 0;
    int m_splitEvery = 0;
    int m_splitDelay = 0;
    QByteArray m_ending = "\n";
    bool m_closeMidStream = false;
    bool m_resetMidStream = false;
    bool m_unframed = false;
    bool m_roleSent = false;
};
