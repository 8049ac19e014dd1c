#include "stylist/toolcallassembler.h"

#include "stylist/eventjson.h"

#include <cmath>

std::optional<qint64> ToolCallAssembler::integerIndex(double d)
{
    // JSON has no separate integer type, so 2.0 counts and 2.5 does not.
    constexpr double limit = 9007199254740992.0; // 2^53: exact in a double
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > limit)
        return std::nullopt;
    return static_cast<qint64>(d);
}

void ToolCallAssembler::merge(const QJsonValue &toolCalls)
{
    mergeView(QtJsonView(toolCalls));
}

QList<LocalModelClient::ToolCallRequest> ToolCallAssembler::calls() const
{
    QList<LocalModelClient::ToolCallRequest> result;
    for (const auto &[index, partial] : m_partials) {
        if (partial.name.isEmpty())
            continue;
        result.append({partial.id.isEmpty() ? QStringLiteral("call_") + QString::number(index) : partial.id,
                       partial.name, partial.arguments.isEmpty() ? QStringLiteral("{}") : partial.arguments});
    }
    return result;
}
