#include "ssescript.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QJsonObject choiceWith(const QString &key, const QJsonObject &value)
{
    return QJsonObject{
        {QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("index"), 0}, {key, value}}}}};
}
} // namespace

SseScript &SseScript::add(const QByteArray &line, bool blankAfter)
{
    m_items.append({line, blankAfter, std::exchange(m_pendingDelay, 0)});
    return *this;
}

SseScript &SseScript::content(const QString &text)
{
    return delta(QJsonObject{{QStringLiteral("content"), text}});
}

SseScript &SseScript::reasoning(const QString &text, const QString &key)
{
    return delta(QJsonObject{{key, text}});
}

SseScript &SseScript::delta(const QJsonObject &delta)
{
    return event(choiceWith(QStringLiteral("delta"), delta));
}

SseScript &SseScript::message(const QJsonObject &message)
{
    return event(choiceWith(QStringLiteral("message"), message));
}

SseScript &SseScript::toolCall(std::optional<int> index, const QString &id, const QString &name,
                               const std::optional<QString> &arguments)
{
    QJsonObject call{{QStringLiteral("type"), QStringLiteral("function")}};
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
    return event(QJsonObject{
        {QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                           {QStringLiteral("delta"), QJsonObject{}},
                                                           {QStringLiteral("finish_reason"), reason}}}}});
}

SseScript &SseScript::event(const QJsonObject &object)
{
    return add("data: " + QJsonDocument(object).toJson(QJsonDocument::Compact), true);
}

SseScript &SseScript::errorEvent(const QString &message)
{
    return event(QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), message}}}});
}

SseScript &SseScript::line(const QByteArray &raw)
{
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
    for (const HttpTestServer::Chunk &c : chunks())
        all += c.data;
    return all;
}

QList<HttpTestServer::Chunk> SseScript::chunks() const
{
    QList<HttpTestServer::Chunk> result;
    for (const Item &item : m_items) {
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
    for (qsizetype i = 0; i < all.size(); i += m_splitEvery)
        pieces.append({all.mid(i, m_splitEvery), i == 0 ? 0 : m_splitDelay});
    return pieces;
}

HttpTestServer::Response SseScript::toResponse(int status) const
{
    HttpTestServer::Response r = HttpTestServer::Response::streamed(status, chunks(), "text/event-stream");
    r.closeMidStream = m_closeMidStream;
    r.resetMidStream = m_resetMidStream;
    r.unframed = m_unframed;
    return r;
}
