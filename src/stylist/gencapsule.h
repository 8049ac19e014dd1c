#pragma once

#include "stylist/generationschema.h"
#include "stylist/genlook.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A capsule lens's answer: the set and looks built from it.
struct GenCapsule
{
    QString title;
    QString note;
    QList<qint64> pieces;
    QList<GenLook> looks;

    static QString typeName() { return QStringLiteral("GenCapsule"); }
    static GenerationSchema generationSchema();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenCapsule read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenCapsule &) const = default;
};
