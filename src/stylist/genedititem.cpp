/*
 * Gives one edit item's schema, reads it and writes it back. The piece is a closet listing number,
 * and the flag is one of four fixed words.
 */
#include "stylist/genedititem.h"

#include "model/answerlimits.h"

#include <QJsonArray>

using Property = GenerationSchema::Property;

GenerationSchema GenEditItem::generationSchema()
{
    return GenerationSchema(
        typeName(),
        {Property::integer(QStringLiteral("piece"),
                           QStringLiteral("The garment number, from the closet list")),
         Property::string(QStringLiteral("reason"), QStringLiteral("A short, kind reason, under 12 words")),
         Property::string(QStringLiteral("flag"), QStringLiteral("Why it was flagged"),
                          {QStringLiteral("duplicate"), QStringLiteral("offpalette"),
                           QStringLiteral("dormant"), QStringLiteral("orphan")})});
}

GenEditItem GenEditItem::read(const StrictJsonReader &r)
{
    // Members are read in declaration order, so the first bad key is the one reported.
    return GenEditItem{r.integer(QStringLiteral("piece")),
                       r.text(QStringLiteral("reason"), answerlimits::shortText),
                       r.text(QStringLiteral("flag"), answerlimits::shortText)};
}

QJsonObject GenEditItem::generatedContent() const
{
    QJsonObject o;
    // The qint64 piece is stored in the object as a JSON number.
    o.insert(QStringLiteral("piece"), piece);
    o.insert(QStringLiteral("reason"), reason);
    o.insert(QStringLiteral("flag"), flag);
    return o;
}
