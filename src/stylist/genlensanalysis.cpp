/*
 * Describes, reads and writes back the model's analysis of a lens description. generationSchema
 * gives the model the shape to answer in, read turns a decoded answer into the struct through
 * StrictJsonReader, and generatedContent turns the struct back into a JSON object. All three use
 * the same five keys, so a key renamed in one must be renamed in the other two.
 */
#include "stylist/genlensanalysis.h"

#include "model/answerlimits.h"

#include <QJsonArray>

using Property = GenerationSchema::Property;

GenerationSchema GenLensAnalysis::generationSchema()
{
    // No property is marked optional, so all five are required, and they keep this order in the
    // JSON Schema text. blocked may be empty, since its range starts at 0, and kind may only be
    // one of the three listed values.
    return GenerationSchema(
        typeName(),
        {Property::stringList(QStringLiteral("criteria"),
                              QStringLiteral("What the lens CAN do with the available fields, as 1 to 4 "
                                             "short imperative phrases like 'Pair pieces by colour harmony'"),
                              1, 4),
         Property::objectList(QStringLiteral("blocked"),
                              QStringLiteral("Parts of the request that need data the app does not hold. "
                                             "Empty if everything is possible"),
                              GenBlockedAsk::generationSchema(), 0, 3),
         Property::string(QStringLiteral("kind"),
                          QStringLiteral("The result shape that fits best: outfit for a look, edit for "
                                         "culling pieces, capsule for a mix-and-match set"),
                          {QStringLiteral("outfit"), QStringLiteral("edit"), QStringLiteral("capsule")}),
         Property::string(QStringLiteral("suggestedName"),
                          QStringLiteral("A short evocative name for the lens, 1 to 3 words, sentence case")),
         Property::string(QStringLiteral("tagline"),
                          QStringLiteral("One line on what the lens does, under 10 words"))});
}

GenLensAnalysis GenLensAnalysis::read(const StrictJsonReader &r)
{
    // Members are read in declaration order, so the first bad key is the one reported.
    return GenLensAnalysis{
        r.texts(QStringLiteral("criteria"), answerlimits::criteria, answerlimits::shortText),
        r.objects<GenBlockedAsk>(QStringLiteral("blocked"), answerlimits::blockedAsks),
        r.text(QStringLiteral("kind"), answerlimits::shortText),
        r.text(QStringLiteral("suggestedName"), answerlimits::shortText),
        r.text(QStringLiteral("tagline"), answerlimits::shortText)};
}

QJsonObject GenLensAnalysis::generatedContent() const
{
    // QJsonObject keeps its keys sorted, so the order of these inserts does not shape the object.
    QJsonObject o;
    o.insert(QStringLiteral("criteria"), QJsonArray::fromStringList(criteria));
    o.insert(QStringLiteral("blocked"), contentArray(blocked));
    o.insert(QStringLiteral("kind"), kind);
    o.insert(QStringLiteral("suggestedName"), suggestedName);
    o.insert(QStringLiteral("tagline"), tagline);
    return o;
}
