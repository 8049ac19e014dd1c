/*
 * Turns streamed tool-call fragments into whole calls. mergeView finds or creates each call by
 * index through partialAt, which refuses a new index once the limit is reached, and the check
 * functions throw before an oversized id, name or arguments is stored. calls() then reads the map
 * in ascending index order and fills in defaults.
 */
#include "stylist/toolcallassembler.h"

#include "model/answerlimits.h"
#include "stylist/eventjson.h"
#include "stylist/localmodelerror.h"

#include <cmath>

std::optional<qint64> ToolCallAssembler::integerIndex(double d)
{
    // JSON has no separate integer type, so 2.0 counts and 2.5 does not.
    constexpr double limit = 9007199254740992.0; // 2^53: exact in a double
    // Non-finite, fractional or beyond 2^53 in magnitude gives nullopt, so the cast below cannot
    // overflow qint64: 3.0 gives 3, while 2.5 and 1e300 give nothing.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > limit)
        return std::nullopt;
    return static_cast<qint64>(d);
}

ToolCallAssembler::Partial &ToolCallAssembler::partialAt(qint64 index)
{
    const auto found = m_partials.find(index);
    if (found != m_partials.end())
        return found->second;
    // Only a new index counts against the limit; an index already present is returned above even
    // when the map is full.
    if (qsizetype(m_partials.size()) >= answerlimits::toolCalls)
        LocalModelError::refuseTooLarge("the number of tool calls");
    return m_partials[index];
}

void ToolCallAssembler::checkId(qsizetype length)
{
    if (length > answerlimits::toolCallIdLength)
        LocalModelError::refuseTooLarge("the length of a tool call's id");
}

void ToolCallAssembler::checkName(qsizetype length)
{
    if (length > answerlimits::toolNameLength)
        LocalModelError::refuseTooLarge("the length of a tool's name");
}

void ToolCallAssembler::checkArguments(qsizetype length)
{
    if (length > answerlimits::toolArgumentsLength)
        LocalModelError::refuseTooLarge("the length of a tool call's arguments");
}

qsizetype ToolCallAssembler::merge(const QJsonValue &toolCalls)
{
    return mergeView(QtJsonView(toolCalls));
}

QList<LocalModelClient::ToolCallRequest> ToolCallAssembler::calls() const
{
    QList<LocalModelClient::ToolCallRequest> result;
    // A high half that ended a name's or arguments' last piece reads as U+FFFD.
    const auto whole = [](const QString &text, const surrogatehalves::HalfJoin &halves) {
        // A half still held after the last piece can no longer be completed, so it is appended as
        // the replacement character.
        return halves.holding() ? text + QChar(QChar::ReplacementCharacter) : text;
    };
    for (const auto &[index, partial] : m_partials) {
        const QString name = whole(partial.name, partial.nameHalves);
        if (name.isEmpty())
            continue;
        const QString arguments = whole(partial.arguments, partial.argumentsHalves);
        // A call at index 2 with no id and empty arguments becomes id "call_2" with arguments
        // "{}".
        result.append({partial.id.isEmpty() ? QStringLiteral("call_") + QString::number(index) : partial.id,
                       name, arguments.isEmpty() ? QStringLiteral("{}") : arguments});
    }
    return result;
}
