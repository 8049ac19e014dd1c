/*
 * Describes GenBlockedAsk to the model as a schema of three required strings, and converts a value
 * to and from JSON. read and generatedContent use the same three keys as the schema.
 */
#include "stylist/genblockedask.h"

#include "model/answerlimits.h"

#include <QJsonArray>

using Property = GenerationSchema::Property;

GenerationSchema GenBlockedAsk::generationSchema()
{
    // The descriptions are text the model sees; renaming a key here needs the same change in read
    // and generatedContent.
    return GenerationSchema(
        typeName(),
        {Property::string(QStringLiteral("ask"),
                          QStringLiteral("What the user asked for that isn't possible, as a short phrase")),
         Property::string(QStringLiteral("why"),
                          QStringLiteral("One sentence on why — which data the app does not hold")),
         Property::string(QStringLiteral("fix"),
                          QStringLiteral("One sentence suggesting what to use instead"))});
}

GenBlockedAsk GenBlockedAsk::read(const StrictJsonReader &r)
{
    // Members are read in declaration order, so the first bad key is the one reported.
    return GenBlockedAsk{r.text(QStringLiteral("ask"), answerlimits::shortText),
                         r.text(QStringLiteral("why"), answerlimits::longText),
                         r.text(QStringLiteral("fix"), answerlimits::longText)};
}

QJsonObject GenBlockedAsk::generatedContent() const
{
    // Keys match the schema's property names, so the object has the shape the schema describes.
    QJsonObject o;
    o.insert(QStringLiteral("ask"), ask);
    o.insert(QStringLiteral("why"), why);
    o.insert(QStringLiteral("fix"), fix);
    return o;
}
