/*
 * Writes a search hit as a four-key JSON object and reads it back. fromJson accepts only an object
 * whose four keys all hold strings.
 */
#include "model/searchhit.h"

QJsonObject SearchHit::toJson() const
{
    return QJsonObject{{QStringLiteral("title"), title},
                       {QStringLiteral("url"), url},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("snippet"), snippet}};
}

std::optional<SearchHit> SearchHit::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // A missing key reads as undefined, which is not a string, so a partial object is rejected.
    // Extra keys are ignored.
    for (const char *key : {"title", "url", "host", "snippet"})
        if (!o.value(QLatin1String(key)).isString())
            return std::nullopt;
    return SearchHit{o.value(QLatin1String("title")).toString(), o.value(QLatin1String("url")).toString(),
                     o.value(QLatin1String("host")).toString(), o.value(QLatin1String("snippet")).toString()};
}
