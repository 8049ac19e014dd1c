#pragma once

#include "stylist/generationschema.h"
#include "stylist/genlook.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// An outfit lens's answer: a main look and its alternates.
struct GenOutfit
{
    QString title;
    QString note;
    QList<qint64> pieces;
    QList<GenLook> alternates;

    static QString typeName() { return QStringLiteral("GenOutfit"); }
    static GenerationSchema generationSchema();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenOutfit read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenOutfit &) const = default;
};
