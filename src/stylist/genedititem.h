#pragma once

#include "stylist/generationschema.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One piece an edit lens proposes to let go of.
struct GenEditItem
{
    qint64 piece = 0;
    QString reason;
    QString flag;

    static QString typeName() { return QStringLiteral("GenEditItem"); }
    static GenerationSchema generationSchema();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenEditItem read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenEditItem &) const = default;
};
