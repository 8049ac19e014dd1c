/*
 * Defines the capsule answer's schema for the model, and reads and writes that answer as JSON. The
 * looks reuse GenLook's schema, reader and content, so a change to GenLook changes how each
 * capsule is described, read and written.
 */
#include "stylist/gencapsule.h"

#include "model/answerlimits.h"

#include <QJsonArray>

using Property = GenerationSchema::Property;

GenerationSchema GenCapsule::generationSchema()
{
    return GenerationSchema(
        typeName(),
        {Property::string(QStringLiteral("title"), QStringLiteral("A short title like 'Your 8-piece core'")),
         Property::string(QStringLiteral("note"),
                          QStringLiteral("Two sentences explaining why this set recombines so well")),
         Property::integerList(
             QStringLiteral("pieces"),
             QStringLiteral("The garment numbers in the capsule set, 6 to 10, from the closet list"), 6, 10),
         Property::objectList(QStringLiteral("looks"),
                              QStringLiteral("Three looks built only from pieces in the set"),
                              GenLook::generationSchema(), 2, 3)});
}

GenCapsule GenCapsule::read(const StrictJsonReader &r)
{
    // Members are read in declaration order, so the first bad key is the one reported.
    return GenCapsule{r.text(QStringLiteral("title"), answerlimits::shortText),
                      r.text(QStringLiteral("note"), answerlimits::longText),
                      r.integers(QStringLiteral("pieces")),
                      r.objects<GenLook>(QStringLiteral("looks"), answerlimits::looks)};
}

QJsonObject GenCapsule::generatedContent() const
{
    QJsonObject o;
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("note"), note);
    // integerArray and contentArray turn the lists back into JSON arrays, keeping their order.
    o.insert(QStringLiteral("pieces"), integerArray(pieces));
    o.insert(QStringLiteral("looks"), contentArray(looks));
    return o;
}
