#include "stylist/ssestreamreader.h"

#include "stylist/localmodelerror.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QByteArrayView trimSpacesAndTabs(QByteArrayView s)
{
    while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t'))
        s = s.sliced(1);
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t'))
        s.chop(1);
    return s;
}

// "reasoning_content" when it is a text (even an empty one), else "reasoning".
QString reasoningOf(const QJsonObject &record)
{
    const QJsonValue content = record.value(QLatin1String("reasoning_content"));
    if (content.isString())
        return content.toString();
    const QJsonValue reasoning = record.value(QLatin1String("reasoning"));
    return reasoning.isString() ? reasoning.toString() : QString();
}
} // namespace

SseStreamReader::SseStreamReader(Kind kind, LocalModelClient::OnThought onThought)
    : m_kind(kind), m_onThought(std::move(onThought))
{}

bool SseStreamReader::readLine(QByteArrayView line)
{
    static constexpr QByteArrayView prefix("data:");
    if (!line.startsWith(prefix))
        return true;
    const QByteArrayView payload = trimSpacesAndTabs(line.sliced(prefix.size()));
    if (payload == QByteArrayView("[DONE]")) {
        m_sawDone = true;
        return false;
    }

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return true;
    const QJsonObject event = doc.object();

    const QJsonValue errorValue = event.value(QLatin1String("error"));
    if (errorValue.isObject()) {
        const QJsonValue message = errorValue.toObject().value(QLatin1String("message"));
        if (message.isString())
            throw LocalModelError::http(200, message.toString());
    }
    m_sawEvent = true;

    const QJsonValue choices = event.value(QLatin1String("choices"));
    if (!choices.isArray())
        return true;
    const QJsonArray list = choices.toArray();
    if (list.isEmpty())
        return true;
    for (const QJsonValue &c : list) {
        if (!c.isObject())
            return true;
    }
    readChoice(list.first().toObject());
    return true;
}

void SseStreamReader::readChoice(const QJsonObject &choice)
{
    const QJsonValue finish = choice.value(QLatin1String("finish_reason"));
    if (finish.isString() && !finish.toString().isEmpty())
        m_sawFinish = true;

    const QJsonValue delta = choice.value(QLatin1String("delta"));
    const QJsonValue message = choice.value(QLatin1String("message"));

    if (m_kind == Kind::Completion && !delta.isObject()) {
        // A whole message: its content is the answer, and nothing streams.
        if (message.isObject()) {
            const QJsonValue content = message.toObject().value(QLatin1String("content"));
            if (content.isString())
                m_answer += content.toString();
        }
        return;
    }

    QJsonObject record;
    if (delta.isObject())
        record = delta.toObject();
    else if (message.isObject())
        record = message.toObject();

    const QString reasoning = reasoningOf(record);
    if (!reasoning.isEmpty() && m_onThought)
        m_onThought(reasoning, true);

    const QJsonValue content = record.value(QLatin1String("content"));
    if (content.isString() && !content.toString().isEmpty()) {
        const QString piece = content.toString();
        m_answer += piece;
        if (m_onThought)
            m_onThought(piece, false);
    }

    if (m_kind == Kind::Chat)
        m_toolCalls.merge(record.value(QLatin1String("tool_calls")));
}
