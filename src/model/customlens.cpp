#include "model/customlens.h"

#include "base/clock.h"

CustomLens::CustomLens(QString name, QString tagline, QString prompt, QString toneRaw, QString icon,
                       QString kindRaw)
    : m{QUuid::createUuid(), std::move(name),    std::move(tagline), std::move(prompt),
        std::move(toneRaw),  std::move(icon),    std::move(kindRaw), Clock::current().now()}
{
}
