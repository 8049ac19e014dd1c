#pragma once

#include "stylist/generationschema.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <span>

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
    // The lists read() keeps only the start of, with their caps.
    static std::span<const jsonlistcut::Cap> listCaps();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenPhotoRead read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenPhotoRead &) const = default;
};
