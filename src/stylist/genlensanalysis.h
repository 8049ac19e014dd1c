#pragma once

#include "stylist/genblockedask.h"
#include "stylist/generationschema.h"
#include "stylist/strictjsonreader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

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
    // Every key required, in schema order; throws ResultDecodeError.
    static GenLensAnalysis read(const StrictJsonReader &r);
    // The value as generated content (a JSON object keyed by property name).
    QJsonObject generatedContent() const;

    bool operator==(const GenLensAnalysis &) const = default;
};
