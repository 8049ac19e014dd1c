#pragma once

#include "base/cancel.h"
#include "stylist/localmodelclient.h"
#include "stylist/strictjsonreader.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One typed answer from the local server. Reply formats are tried in turn
// (json_schema when a schema is given, then json_object, then none), moving
// on only when the server rejects the format with HTTP 400; the JSON object
// is cut out of the answer and handed to `decode`, which throws
// ResultDecodeError when it does not read. Throws LocalModelError for server,
// format and decoding failures (tooLarge for an answer whose tree would be
// too costly to build), and anything else (Cancelled) unchanged.
QCoro::Task<void> structuredReplyInto(LocalModelClient client, QString system, QString user,
                                      QStringList photos, double temperature, QString model,
                                      std::optional<QString> schema, QString typeName,
                                      std::function<void(const QByteArray &json)> decode,
                                      LocalModelClient::OnThought onThought, CancelToken token = {});

// The same, read as the result type T.
template <typename T>
QCoro::Task<T> structuredReply(LocalModelClient client, QString system, QString user, QStringList photos,
                               double temperature, QString model, std::optional<QString> schema,
                               LocalModelClient::OnThought onThought, CancelToken token = {})
{
    std::optional<T> value;
    // Made in a statement of its own: g++ 12 mishandles temporaries inside
    // a co_await expression.
    auto reply = structuredReplyInto(
        std::move(client), std::move(system), std::move(user), std::move(photos), temperature,
        std::move(model), std::move(schema), T::typeName(),
        [&value](const QByteArray &json) { value = decodeResult<T>(json); }, std::move(onThought), token);
    co_await std::move(reply);
    co_return std::move(*value);
}
