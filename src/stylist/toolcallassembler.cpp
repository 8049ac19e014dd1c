#include "stylist/toolcallassembler.h"

#include <QJsonObject>
#include <cmath>

namespace {
// An "index" counts only when it is a whole number; JSON has no separate
// integer type, so 2.0 counts and 2.5, true or "2" do not.
std::optional<qint64> integerIndex(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    constexpr double limit = 9007199254740992.0; // 2^53: exact in a double
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > limit)
        return std::nullopt;
    return static_cast<qint64>(d);
}
} // namespace

void ToolCallAssembler::merge(const QJsonValue &toolCalls)
{
    if (!toolCalls.isArray())
        return;
    const QJsonArray elements = toolCalls.toArray();
    for (const QJsonValue &e : elements) {
        if (!e.isObject())
            return;
    }
    for (const QJsonValue &e : elements) {
        const QJsonObject element = e.toObject();
        const qint64 index = integerIndex(element.value(QLatin1String("index")))
                                 .value_or(static_cast<qint64>(m_partials.size()));
        Partial &partial = m_partials[index];
        const QJsonValue id = element.value(QLatin1String("id"));
        if (id.isString() && !id.toString().isEmpty())
            partial.id = id.toString();
        const QJsonValue function = element.value(QLatin1String("function"));
        if (function.isObject()) {
            const QJsonObject f = function.toObject();
            const QJsonValue name = f.value(QLatin1String("name"));
            if (name.isString())
                partial.name += name.toString();
            const QJsonValue arguments = f.value(QLatin1String("arguments"));
            if (arguments.isString())
                partial.arguments += arguments.toString();
        }
    }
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
