#pragma once

#include "stylist/generationschema.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One look: an alternate of an outfit or a look of a capsule.
struct GenLook
{
    QString title;
    QString note;
    QList<qint64> pieces;

    static QString typeName() { return QStringLiteral("GenLook"); }
    static GenerationSchema generationSchema();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenLook read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenLook &) const = default;
};
