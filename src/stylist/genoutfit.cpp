/*
 * Describes, reads and writes back an outfit lens's answer: a main look plus one or two alternate
 * looks. The alternates are GenLook records, so the schema embeds GenLook's schema as their
 * element record, read asks the reader for GenLook objects, and generatedContent writes them back
 * through contentArray.
 */
#include "stylist/genoutfit.h"

#include "model/answerlimits.h"

#include <QJsonArray>

using Property = GenerationSchema::Property;

GenerationSchema GenOutfit::generationSchema()
{
    // All four properties are required. pieces must hold 2 to 5 garment numbers and alternates 1
    // to 2 looks, and each of those looks in turn needs a title, a note and 2 to 5 pieces.
    return GenerationSchema(
        typeName(),
        {Property::string(
             QStringLiteral("title"),
             QStringLiteral("A short, warm title for the main look, 3 to 6 words, sentence case")),
         Property::string(
             QStringLiteral("note"),
             QStringLiteral(
                 "Two or three sentences in a friendly voice explaining the thinking behind the look")),
         Property::integerList(
             QStringLiteral("pieces"),
             QStringLiteral(
                 "The garment numbers that make up the main look. Use only numbers from the closet list"),
             2, 5),
         Property::objectList(QStringLiteral("alternates"),
                              QStringLiteral("One or two alternate looks, each different from the main one"),
                              GenLook::generationSchema(), 1, 2)});
}

GenOutfit GenOutfit::read(const StrictJsonReader &r)
{
    // Members are read in declaration order, so the first bad key is the one reported.
    return GenOutfit{r.text(QStringLiteral("title"), answerlimits::shortText),
                     r.text(QStringLiteral("note"), answerlimits::longText),
                     r.integers(QStringLiteral("pieces")),
                     r.objects<GenLook>(QStringLiteral("alternates"), answerlimits::alternates)};
}

QJsonObject GenOutfit::generatedContent() const
{
    QJsonObject o;
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("note"), note);
    o.insert(QStringLiteral("pieces"), integerArray(pieces));
    o.insert(QStringLiteral("alternates"), contentArray(alternates));
    return o;
}
