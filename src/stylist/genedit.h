#pragma once

#include "stylist/genedititem.h"
#include "stylist/generationschema.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// An edit lens's answer.
struct GenEdit
{
    QString title;
    QString note;
    QList<GenEditItem> items;

    static QString typeName() { return QStringLiteral("GenEdit"); }
    static GenerationSchema generationSchema();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenEdit read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenEdit &) const = default;
};
