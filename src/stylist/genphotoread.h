#pragma once

#include "stylist/generationschema.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The reading of one garment photo.
struct GenPhotoRead
{
    QString name;
    QStringList colours;
    QString category;
    QString material;
    QStringList tags;

    static QString typeName() { return QStringLiteral("GenPhotoRead"); }
    static GenerationSchema generationSchema();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenPhotoRead read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenPhotoRead &) const = default;
};
