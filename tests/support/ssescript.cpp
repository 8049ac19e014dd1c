/*
 * Builds a server-sent-event body as a list of unterminated lines, each with an optional blank
 * line after it and a delay, then renders them as HTTP chunks. The JSON helpers funnel into
 * chunk(), which may first add a role-only opener. dressed() fills in the per-server choice
 * fields, envelope() wraps the choice in a chunk object, and event() writes it as a data: line.
 * Line endings and splitEvery are applied only when rendering, so they affect every line whenever
 * they are set.
 */
#include "ssescript.h"

#include "serverpersonality.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QJsonObject choiceWith(const QString &key, const QJsonObject &value)
{
    // Every helper-built choice sits at index 0, one choice per chunk.
    return QJsonObject{{QStringLiteral("index"), 0}, {key, value}};
}

// The fields every chunk of a real server carries around its choice. The
// plain shape has none, as the tests were first written.
QJsonObject envelope(const QJsonObject &choice)
{
    // The plain shape stops at choices. The other personalities add id, object, created and model,
    // which are constant in every chunk, and some also add a system_fingerprint.
    QJsonObject event{{QStringLiteral("choices"), QJsonArray{choice}}};
    const ServerPersonality server = serverPersonality();
    if (server == ServerPersonality::OpenAI)
        return event;
    event.insert(QStringLiteral("id"), QStringLiteral("chatcmpl-scripted"));
    event.insert(QStringLiteral("object"), QStringLiteral("chat.completion.chunk"));
    event.insert(QStringLiteral("created"), 1765000000);
    event.insert(QStringLiteral("model"), QStringLiteral("scripted-model"));
    // OpenAI has already returned and vLLM adds no fingerprint; both are listed so the switch
    // covers every enumerator.
    switch (server) {
    case ServerPersonality::LMStudio:
        event.insert(QStringLiteral("system_fingerprint"), QStringLiteral("scripted-model"));
        break;
    case ServerPersonality::Ollama:
        event.insert(QStringLiteral("system_fingerprint"), QStringLiteral("fp_ollama"));
        break;
    case ServerPersonality::LlamaCpp:
        event.insert(QStringLiteral("system_fingerprint"), QStringLiteral("b5000-scripted"));
        break;
    case ServerPersonality::OpenAI:
    case ServerPersonality::VLLM:
        break;
    }
    return event;
}

// A choice as the server writes it: "finish_reason" null until the end,
// "logprobs" null (LM Studio, vLLM), and every delta with its role and a
// content, even an empty one (Ollama), or its role (LM Studio).
QJsonObject dressed(QJsonObject choice)
{
    const ServerPersonality server = serverPersonality();
    if (server == ServerPersonality::OpenAI)
        return choice;
    // A finish_reason the caller set, as finish() does, is kept; intermediate chunks get null.
    if (!choice.contains(QLatin1String("finish_reason")))
        choice.insert(QStringLiteral("finish_reason"), QJsonValue::Null);
    if (server == ServerPersonality::LMStudio || server == ServerPersonality::VLLM)
        choice.insert(QStringLiteral("logprobs"), QJsonValue::Null);
    const QJsonValue deltaValue = choice.value(QLatin1String("delta"));
    // Only an object delta is patched; a choice from message() has no delta key and passes
    // unchanged.
    if (deltaValue.isObject() &&
        (server == ServerPersonality::Ollama || server == ServerPersonality::LMStudio)) {
        QJsonObject delta = deltaValue.toObject();
        // A role already given is kept, so an explicit role passed to delta() is not overwritten.
        if (!delta.contains(QLatin1String("role")))
            delta.insert(QStringLiteral("role"), QStringLiteral("assistant"));
        if (server == ServerPersonality::Ollama && !delta.contains(QLatin1String("content")))
            delta.insert(QStringLiteral("content"), QString());
        // Reinserted because toObject() returns a copy; editing it alone would leave the choice
        // unchanged.
        choice.insert(QStringLiteral("delta"), delta);
    }
    return choice;
}
} // namespace

SseScript &SseScript::chunk(const QJsonObject &choice)
{
    const ServerPersonality server = serverPersonality();
    // vLLM and llama.cpp open a stream with a chunk that names the role only.
    if (!m_roleSent && choice.contains(QLatin1String("delta")) &&
        (server == ServerPersonality::VLLM || server == ServerPersonality::LlamaCpp)) {
        // m_roleSent makes the opener appear once per script, just before the first delta chunk;
        // message choices neither trigger nor use it up. Its content is an empty string under vLLM
        // and null under llama.cpp.
        m_roleSent = true;
        const QJsonValue content = server == ServerPersonality::VLLM ? QJsonValue(QString()) : QJsonValue();
        // The opener is dressed too, so it also gets finish_reason null, and under vLLM logprobs
        // null.
        event(envelope(dressed(choiceWith(QStringLiteral("delta"),
                                          QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                      {QStringLiteral("content"), content}}))));
    }
    return event(envelope(dressed(choice)));
}

SseScript &SseScript::add(const QByteArray &line, bool blankAfter)
{
    // std::exchange hands the accumulated pause to this line and resets it. For example, two
    // pause(10) calls before one event delay that event by 20 ms and the next event not at all.
    m_items.append({line, blankAfter, std::exchange(m_pendingDelay, 0)});
    return *this;
}

SseScript &SseScript::content(const QString &text)
{
    return delta(QJsonObject{{QStringLiteral("content"), text}});
}

SseScript &SseScript::reasoning(const QString &text, const QString &key)
{
    // A non-empty key overrides the personality's spelling, so a test can send the other one.
    if (!key.isEmpty())
        return delta(QJsonObject{{key, text}});
    // Ollama's compatible API calls it "reasoning"; the others "reasoning_content".
    const bool ollama = serverPersonality() == ServerPersonality::Ollama;
    return delta(
        QJsonObject{{ollama ? QStringLiteral("reasoning") : QStringLiteral("reasoning_content"), text}});
}

SseScript &SseScript::delta(const QJsonObject &delta)
{
    return chunk(choiceWith(QStringLiteral("delta"), delta));
}

SseScript &SseScript::message(const QJsonObject &message)
{
    return chunk(choiceWith(QStringLiteral("message"), message));
}

SseScript &SseScript::toolCall(std::optional<int> index, const QString &id, const QString &name,
                               const std::optional<QString> &arguments)
{
    QJsonObject call{{QStringLiteral("type"), QStringLiteral("function")}};
    // An empty id or name and an absent index or arguments are left out, not sent empty. For
    // arguments, an empty string is still sent; only nullopt omits it.
    if (index)
        call.insert(QStringLiteral("index"), *index);
    if (!id.isEmpty())
        call.insert(QStringLiteral("id"), id);
    QJsonObject function;
    if (!name.isEmpty())
        function.insert(QStringLiteral("name"), name);
    if (arguments)
        function.insert(QStringLiteral("arguments"), *arguments);
    call.insert(QStringLiteral("function"), function);
    return delta(QJsonObject{{QStringLiteral("tool_calls"), QJsonArray{call}}});
}

SseScript &SseScript::finish(const QString &reason)
{
    const ServerPersonality server = serverPersonality();
    QJsonObject delta;
    // vLLM ends with an empty content; Ollama's role and empty content come dressed.
    if (server == ServerPersonality::VLLM)
        delta.insert(QStringLiteral("content"), QString());
    QJsonObject choice = choiceWith(QStringLiteral("delta"), delta);
    choice.insert(QStringLiteral("finish_reason"), reason);
    // Every personality but llama.cpp finishes through chunk(), so under vLLM a script that opens
    // with finish() still gets the role opener.
    if (server != ServerPersonality::LlamaCpp)
        return chunk(choice);
    // llama.cpp's last chunk also carries the usage and its timings.
    QJsonObject last = envelope(dressed(choice));
    // total_tokens is the sum of the other two (12 + 34 = 46), and the timings repeat those
    // counts.
    last.insert(QStringLiteral("usage"), QJsonObject{{QStringLiteral("completion_tokens"), 12},
                                                     {QStringLiteral("prompt_tokens"), 34},
                                                     {QStringLiteral("total_tokens"), 46}});
    last.insert(QStringLiteral("timings"), QJsonObject{{QStringLiteral("prompt_n"), 34},
                                                       {QStringLiteral("prompt_ms"), 41.5},
                                                       {QStringLiteral("predicted_n"), 12},
                                                       {QStringLiteral("predicted_ms"), 230.25}});
    // Goes straight to event(), bypassing chunk() and its role opener.
    return event(last);
}

SseScript &SseScript::event(const QJsonObject &object)
{
    // Compact keeps the JSON on one line; an indented document would split the data: field across
    // lines.
    return add("data: " + QJsonDocument(object).toJson(QJsonDocument::Compact), true);
}

SseScript &SseScript::errorEvent(const QString &message)
{
    if (serverPersonality() == ServerPersonality::LlamaCpp) {
        // llama.cpp writes a failure as an "error:" field of its own, then
        // ends the stream as usual.
        const QJsonObject error{{QStringLiteral("code"), 500},
                                {QStringLiteral("message"), message},
                                {QStringLiteral("type"), QStringLiteral("server_error")}};
        // Written with add() because the field is "error:", not "data:".
        add("error: " + QJsonDocument(error).toJson(QJsonDocument::Compact), true);
        return done();
    }
    return event(QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), message}}}});
}

SseScript &SseScript::line(const QByteArray &raw)
{
    // No blank line follows, so several raw lines can make up one event, or an event can be left
    // unterminated.
    return add(raw, false);
}

SseScript &SseScript::done()
{
    return add("data: [DONE]", true);
}

SseScript &SseScript::pause(int ms)
{
    m_pendingDelay += ms;
    return *this;
}

SseScript &SseScript::splitEvery(int bytes, int delayMs)
{
    // Zero or less leaves the per-event chunks in place; see chunks().
    m_splitEvery = bytes;
    m_splitDelay = delayMs;
    return *this;
}

SseScript &SseScript::lineEnding(const QByteArray &ending)
{
    m_ending = ending;
    return *this;
}

SseScript &SseScript::closeMidStream()
{
    m_closeMidStream = true;
    return *this;
}

SseScript &SseScript::resetMidStream()
{
    m_resetMidStream = true;
    return *this;
}

SseScript &SseScript::withoutFraming()
{
    m_unframed = true;
    return *this;
}

QByteArray SseScript::bytes() const
{
    QByteArray all;
    // Joins the rendered chunks, so the bytes carry the chosen line ending and are the same with
    // or without splitEvery.
    for (const HttpTestServer::Chunk &c : chunks())
        all += c.data;
    return all;
}

QList<HttpTestServer::Chunk> SseScript::chunks() const
{
    QList<HttpTestServer::Chunk> result;
    for (const Item &item : m_items) {
        // With the default "\n", an event becomes "data: {...}\n\n" and a raw line "...\n".
        QByteArray data = item.line + m_ending;
        if (item.blankAfter)
            data += m_ending;
        result.append({data, item.delayMs});
    }
    if (m_splitEvery <= 0)
        return result;
    QByteArray all;
    for (const HttpTestServer::Chunk &c : result)
        all += c.data;
    QList<HttpTestServer::Chunk> pieces;
    // Pieces cut straight through lines and multi-byte characters. The first piece goes at once
    // and each later one after m_splitDelay, discarding the per-item delays. For example, a
    // 25-byte body with splitEvery(10) gives pieces of 10, 10 and 5 bytes.
    for (qsizetype i = 0; i < all.size(); i += m_splitEvery)
        pieces.append({all.mid(i, m_splitEvery), i == 0 ? 0 : m_splitDelay});
    return pieces;
}

SseScript &SseScript::longContent(qsizetype units, QChar fill, qsizetype piece)
{
    const QString block(piece, fill);
    // The last event takes only the remainder: 100 units with a piece of 64 send 64, then 36. Zero
    // units send nothing.
    for (qsizetype sent = 0; sent < units; sent += piece)
        content(block.first(std::min(piece, units - sent)));
    return *this;
}

SseScript &SseScript::framedContent(qsizetype units, qsizetype tokenUnits, qsizetype lineBytes)
{
    const auto lineFor = [lineBytes](qsizetype tokenLength) {
        const QByteArray head = R"(data: {"choices":[{"finish_reason":null,"index":0,"delta":{"content":")" +
                                QByteArray(tokenLength, 'w') + R"("}}],"created":1765000000,"id":"chatcmpl-)";
        const QByteArray tail =
            R"(","model":"qwen2.5-7b","system_fingerprint":"b5000-scripted","object":"chat.completion.chunk"})";
        // The id padding fills the line out to lineBytes. When head and tail already reach that
        // length, the pad is 1 and the line runs longer than asked.
        const qsizetype pad = std::max<qsizetype>(1, lineBytes - head.size() - tail.size());
        return head + QByteArray(pad, 'x') + tail;
    };
    const QByteArray whole = lineFor(tokenUnits);
    // Written with add(), so no personality dressing applies. A final shorter remainder gets its
    // own line: 10 units with tokenUnits 4 give tokens of 4, 4 and 2.
    for (qsizetype sent = 0; sent < units; sent += tokenUnits)
        add(units - sent >= tokenUnits ? whole : lineFor(units - sent), true);
    return *this;
}

HttpTestServer::Response SseScript::toPacedResponse() const
{
    HttpTestServer::Response response = toResponse();
    response.paced = true;
    return response;
}

QString SseScript::paddedQuery(qsizetype units)
{
    const QString head = QStringLiteral("{\"query\":\"");
    const QString tail = QStringLiteral("\"}");
    // The head is 10 units and the tail 2, so 20 units give 8 q's in the middle.
    return head + QString(units - head.size() - tail.size(), QLatin1Char('q')) + tail;
}

HttpTestServer::Response SseScript::toResponse(int status) const
{
    HttpTestServer::Response r = HttpTestServer::Response::streamed(status, chunks(), {});
    // Headers come from the personality, set after construction.
    r.headers = personality::streamHeaders();
    r.lowerCaseHeaderNames = personality::lowerCaseHeaderNames();
    r.closeMidStream = m_closeMidStream;
    r.resetMidStream = m_resetMidStream;
    r.unframed = m_unframed;
    return r;
}
