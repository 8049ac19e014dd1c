#pragma once

#include "stylist/localmodelclient.h"
#include "stylist/surrogatehalves.h"

#include <QJsonValue>
#include <map>
#include <optional>

// Gathers the tool calls of a streamed reply: each event may carry pieces of
// several calls, keyed by their index; ids replace, names and arguments are
// appended. No network here, so it can be fed arbitrary JSON.
//
// A reply holds at most answerlimits::toolCalls calls (every index counts,
// named or not), each with an id of at most answerlimits::toolCallIdLength,
// a name of at most answerlimits::toolNameLength and at most
// answerlimits::toolArgumentsLength of arguments: the first piece past any
// of them throws LocalModelError::tooLarge, before it is kept, so a reply
// never holds more than those calls.
class ToolCallAssembler
{
public:
    // Merges one event's "tool_calls" value, when it is a list of objects,
    // and gives the UTF-16 code units it added to names and arguments (the
    // reader counts them against the reply's text; an id replaces the one
    // before and adds none).
    qsizetype merge(const QJsonValue &toolCalls);
    // The same through a JSON view (eventjson.h), whichever parser read it.
    // `marked`: the event's line carries marks of surrogate halves, which
    // join across the pieces of a name or arguments (surrogatehalves.h).
    template <class View> qsizetype mergeView(const View &toolCalls, bool marked = false);
    // The finished calls in ascending index order: nameless calls are dropped,
    // a missing id becomes "call_<index>", missing arguments "{}".
    QList<LocalModelClient::ToolCallRequest> calls() const;
    // No piece of any call has arrived (not even a nameless one).
    bool isEmpty() const { return m_partials.empty(); }

private:
    struct Partial
    {
        QString id;
        QString name;
        QString arguments;
        surrogatehalves::HalfJoin nameHalves;
        surrogatehalves::HalfJoin argumentsHalves;
    };
    // An "index" counts only when it is a whole number.
    static std::optional<qint64> integerIndex(double value);
    // The call at `index`; a new one only while the reply has room for it.
    Partial &partialAt(qint64 index);
    // Throw tooLarge when a call's id, name or arguments would grow to `length`.
    static void checkId(qsizetype length);
    static void checkName(qsizetype length);
    static void checkArguments(qsizetype length);

    std::map<qint64, Partial> m_partials;
};

template <class View> qsizetype ToolCallAssembler::mergeView(const View &toolCalls, bool marked)
{
    qsizetype added = 0;
    if (!toolCalls.isArray())
        return added;
    bool objects = true;
    toolCalls.forEach([&](const View &e) { return objects = e.isObject(); });
    if (!objects)
        return added;
    toolCalls.forEach([&](const View &element) {
        const View indexValue = element[QLatin1StringView("index")];
        std::optional<qint64> index;
        if (indexValue.isNumber())
            index = integerIndex(indexValue.toDouble());
        Partial &partial = partialAt(index.value_or(qint64(m_partials.size())));
        const View id = element[QLatin1StringView("id")];
        if (id.isString() && !id.isEmptyString()) {
            QString piece = marked ? surrogatehalves::unmarked(id.toString()) : id.toString();
            checkId(piece.size());
            partial.id = std::move(piece);
        }
        const View function = element[QLatin1StringView("function")];
        if (function.isObject()) {
            const View name = function[QLatin1StringView("name")];
            if (name.isString()) {
                const QString piece = partial.nameHalves.take(name.toString(), marked);
                checkName(partial.name.size() + piece.size());
                partial.name += piece;
                added += piece.size();
            }
            const View arguments = function[QLatin1StringView("arguments")];
            if (arguments.isString()) {
                const QString piece = partial.argumentsHalves.take(arguments.toString(), marked);
                checkArguments(partial.arguments.size() + piece.size());
                partial.arguments += piece;
                added += piece.size();
            }
        }
        return true;
    });
    return added;
}
