#pragma once

#include "stylist/generationschema.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One part of a lens description that needs data the app doesn't hold.
struct GenBlockedAsk
{
    QString ask;
    QString why;
    QString fix;

    static QString typeName() { return QStringLiteral("GenBlockedAsk"); }
    static GenerationSchema generationSchema();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenBlockedAsk read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenBlockedAsk &) const = default;
};
