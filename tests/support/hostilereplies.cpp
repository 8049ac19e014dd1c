/*
 * Builds the misbehaving replies declared in the header: five as SseScript sequences, each a run
 * of script calls ended by done(), and two oversized tool-call requests built directly with their
 * arguments as JSON text. Each SseScript reply pushes one thing to an extreme: long answer text,
 * many calls with long arguments, arguments of control characters, long call ids, or one call
 * whose name arrives over many pieces.
 */
#include "hostilereplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace hostilereplies {

SseScript callsWithLongArgumentsAndText()
{
    SseScript script;
    script.longContent(7'000'000);
    for (int i = 0; i < 16; ++i)
        script.toolCall(i, QStringLiteral("call_%1").arg(i), QStringLiteral("find_garments"),
                        SseScript::paddedQuery(64 * 1024));
    return script.done();
}

SseScript oneCallAndLongText()
{
    SseScript script;
    script.longContent(8'000'000);
    script.toolCall(0, QStringLiteral("call_0"), QStringLiteral("find_garments"), QStringLiteral("{}"));
    return script.done();
}

SseScript callsOfControlCharacters()
{
    const QString arguments(64 * 1024, QChar(0x0001));
    SseScript script;
    for (int i = 0; i < 16; ++i)
        script.toolCall(i, QStringLiteral("call_%1").arg(i), QStringLiteral("find_garments"), arguments);
    return script.done();
}

SseScript longCallIds()
{
    SseScript script;
    for (int i = 0; i < 16; ++i)
        script.toolCall(i, QString::number(i) + QString(500'000, QLatin1Char('i')),
                        QStringLiteral("find_garments"), QStringLiteral("{}"));
    return script.done();
}

SseScript longToolName()
{
    constexpr qsizetype total = 8'300'000;
    constexpr qsizetype piece = 256 * 1024;
    const QString block(piece, QLatin1Char('n'));
    SseScript script;
    // 8,300,000 units in 256 Ki pieces make 32 writes; std::min clips the last to 8,300,000 − 31 ×
    // 262,144 = 173,536 units. Only the first piece carries the id, and none carries arguments,
    // all at index 0.
    for (qsizetype sent = 0; sent < total; sent += piece)
        script.toolCall(0, sent == 0 ? QStringLiteral("call_0") : QString(),
                        block.first(std::min(piece, total - sent)), std::nullopt);
    // Closes the call at the same index with arguments "{}" and no further name or id.
    script.toolCall(0, QString(), QString(), QStringLiteral("{}"));
    return script.done();
}

namespace {
// Compact UTF-8 JSON turned back into a QString, the form the request's arguments take.
QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

LocalModelClient::ToolCallRequest fortyThousandTags(const QString &handle)
{
    QJsonArray tags;
    for (int i = 0; i < 40'000; ++i)
        tags.append(QStringLiteral("tag%1").arg(i));
    return {QStringLiteral("c0"), QStringLiteral("update_garment"),
            text({{QStringLiteral("garment_id"), handle}, {QStringLiteral("add_tags"), tags}})};
}

QList<LocalModelClient::ToolCallRequest> thousandProposals()
{
    QList<LocalModelClient::ToolCallRequest> calls;
    // Ids run "c0" to "c999", one per proposal.
    for (int i = 0; i < 1000; ++i)
        calls.append(
            {QStringLiteral("c%1").arg(i), QStringLiteral("propose_garment"),
             text({{QStringLiteral("name"), QStringLiteral("Piece %1").arg(i)},
                   {QStringLiteral("tags"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")}}})});
    return calls;
}

} // namespace hostilereplies
