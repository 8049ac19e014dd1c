#include "stylist/ssestreamreader.h"

#include "stylist/localmodelerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <utility>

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
                readContent(content.toString(), false);
        }
        return;
    }

    QJsonObject record;
    if (delta.isObject())
        record = delta.toObject();
    else if (message.isObject())
        record = message.toObject();

    const QString reasoning = reasoningOf(record);
    if (!reasoning.isEmpty())
        addReasoning(reasoning, true);

    const QJsonValue content = record.value(QLatin1String("content"));
    if (content.isString() && !content.toString().isEmpty())
        readContent(content.toString(), true);

    if (m_kind == Kind::Chat)
        m_toolCalls.merge(record.value(QLatin1String("tool_calls")));
}

void SseStreamReader::count(const QString &text)
{
    m_textBytes += text.size() * qsizetype(sizeof(QChar));
    if (m_textBytes > LocalModelClient::maxAnswerBytes)
        throw LocalModelError::tooLarge();
}

void SseStreamReader::addAnswer(const QString &text, bool streamed)
{
    if (text.isEmpty())
        return;
    count(text);
    // A long answer gets room for the longest at once, so it is never
    // copied as it grows.
    constexpr qsizetype usual = 64 * 1024;
    const qsizetype most = LocalModelClient::maxAnswerBytes / qsizetype(sizeof(QChar));
    if (m_answer.size() + text.size() > usual && m_answer.capacity() < most)
        m_answer.reserve(most);
    m_answer += text;
    if (streamed && m_onThought)
        m_onThought(text, false);
}

void SseStreamReader::addReasoning(const QString &text, bool streamed)
{
    if (text.isEmpty())
        return;
    count(text);
    if (streamed && m_onThought)
        m_onThought(text, true);
}

void SseStreamReader::readContent(const QString &piece, bool streamed)
{
    static const QString open = QStringLiteral("<think>");
    static const QString close = QStringLiteral("</think>");
    if (m_think == Think::Done) {
        addAnswer(piece, streamed);
        return;
    }
    m_held += piece;
    m_heldStreamed = m_heldStreamed || streamed;
    if (m_think == Think::Start) {
        // Only a block that opens the answer (after blank space) is thinking.
        qsizetype at = 0;
        while (at < m_held.size() && m_held.at(at).isSpace())
            ++at;
        const QStringView rest = QStringView(m_held).sliced(at);
        if (rest.size() < open.size() && open.startsWith(rest))
            return; // may still become the tag
        if (!rest.startsWith(open)) {
            m_think = Think::Done;
            addAnswer(std::exchange(m_held, {}), m_heldStreamed);
            return;
        }
        m_think = Think::Inside;
        m_held.remove(0, at + open.size());
    }
    // Inside the block: pass the thinking on, holding back what may be the
    // start of the closing tag.
    const qsizetype end = m_held.indexOf(close);
    if (end >= 0) {
        addReasoning(m_held.left(end), m_heldStreamed);
        QString after = m_held.mid(end + close.size());
        m_held.clear();
        m_think = Think::Done;
        qsizetype at = 0;
        while (at < after.size() && after.at(at).isSpace())
            ++at;
        addAnswer(after.mid(at), m_heldStreamed);
        return;
    }
    qsizetype keep = 0;
    for (qsizetype n = std::min<qsizetype>(close.size() - 1, m_held.size()); n > 0; --n) {
        if (QStringView(m_held).last(n) == QStringView(close).first(n)) {
            keep = n;
            break;
        }
    }
    addReasoning(m_held.left(m_held.size() - keep), m_heldStreamed);
    m_held.remove(0, m_held.size() - keep);
}

void SseStreamReader::finish()
{
    if (m_held.isEmpty())
        return;
    if (m_think == Think::Start)
        addAnswer(std::exchange(m_held, {}), m_heldStreamed);
    else
        addReasoning(std::exchange(m_held, {}), m_heldStreamed);
}
