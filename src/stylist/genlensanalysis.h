#pragma once

#include "stylist/genblockedask.h"
#include "stylist/generationschema.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <span>

// The reading of a lens description typed in the wizard.
struct GenLensAnalysis
{
    QStringList criteria;
    QList<GenBlockedAsk> blocked;
    QString kind;
    QString suggestedName;
    QString tagline;

    static QString typeName() { return QStringLiteral("GenLensAnalysis"); }
    static GenerationSchema generationSchema();
    // The lists read() keeps only the start of, with their caps.
    static std::span<const jsonlistcut::Cap> listCaps();
    // Every key required, in schema order; throws ResultDecodeError.
    static GenLensAnalysis read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenLensAnalysis &) const = default;
};
