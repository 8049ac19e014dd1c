#include "model/chatmessage.h"

#include "base/clock.h"

ChatMessage::ChatMessage(QString roleRaw, QString text, QStringList imageNames, QStringList links)
    : m{QUuid::createUuid(), std::move(roleRaw), Clock::current().now(), std::move(text), std::move(imageNames),
        std::move(links), QByteArrayLiteral("[]")}
{
}
