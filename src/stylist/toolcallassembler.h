#pragma once

#include "stylist/localmodelclient.h"

#include <QJsonArray>
#include <map>

// Gathers the tool calls of a streamed reply: each event may carry pieces of
// several calls, keyed by their index; ids replace, names and arguments are
// appended. No network here, so it can be fed arbitrary JSON.
class ToolCallAssembler
{
public:
    // Merges one event's "tool_calls" value, when it is a list of objects.
    void merge(const QJsonValue &toolCalls);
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
    std::map<qint64, Partial> m_partials;
};
