#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <optional>

// One result of a web search; also stored inside the chat's search cards.
struct SearchHit
{
    QString title;
    QString url;
    QString host;
    QString snippet;

    QString id() const { return url; }
    bool operator==(const SearchHit &) const = default;

    QJsonObject toJson() const;
    // All four keys must hold texts; anything else reads as no hit.
    static std::optional<SearchHit> fromJson(const QJsonValue &value);
};

inline size_t qHash(const SearchHit &hit, size_t seed = 0)
{
    return qHashMulti(seed, hit.title, hit.url, hit.host, hit.snippet);
}
