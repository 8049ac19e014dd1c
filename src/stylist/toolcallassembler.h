#pragma once

#include "stylist/localmodelclient.h"

#include <QJsonValue>
#include <map>
#include <optional>

// Gathers the tool calls of a streamed reply: each event may carry pieces of
// several calls, keyed by their index; ids replace, names and arguments are
// appended. No network here, so it can be fed arbitrary JSON.
class ToolCallAssembler
{
public:
    // Merges one event's "tool_calls" value, when it is a list of objects.
    void merge(const QJsonValue &toolCalls);
    // The same through a JSON view (eventjson.h), whichever parser read it.
    template <class View> void mergeView(const View &toolCalls);
    // The finished calls in ascending index order: nameless calls are dropped,
    // a missing id becomes "call_<index>", missing arguments "{}".
    QList<LocalModelClient::ToolCallRequest> calls() const;

private:
    struct Partial
    {
        QString id;
        QString name;
        QString arguments;
    };
    // An "index" counts only when it is a whole number.
    static std::optional<qint64> integerIndex(double value);

    std::map<qint64, Partial> m_partials;
};

template <class View> void ToolCallAssembler::mergeView(const View &toolCalls)
{
    if (!toolCalls.isArray())
        return;
    bool objects = true;
    toolCalls.forEach([&](const View &e) { return objects = e.isObject(); });
    if (!objects)
        return;
    toolCalls.forEach([&](const View &element) {
        const View indexValue = element[QLatin1StringView("index")];
        std::optional<qint64> index;
        if (indexValue.isNumber())
            index = integerIndex(indexValue.toDouble());
        Partial &partial = m_partials[index.value_or(qint64(m_partials.size()))];
        const View id = element[QLatin1StringView("id")];
        if (id.isString() && !id.isEmptyString())
            partial.id = id.toString();
        const View function = element[QLatin1StringView("function")];
        if (function.isObject()) {
            const View name = function[QLatin1StringView("name")];
            if (name.isString())
                partial.name += name.toString();
            const View arguments = function[QLatin1StringView("arguments")];
            if (arguments.isString())
                partial.arguments += arguments.toString();
        }
        return true;
    });
}
