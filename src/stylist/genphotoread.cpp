/*
 * Describes, reads and writes back what the model makes of one garment photo: a name, its colours,
 * category, material and style tags. generationSchema fixes the keys and limits the model answers
 * within. read pulls the same keys from a decoded answer in the same order, and generatedContent
 * turns the struct back into a JSON object keyed alike.
 */
#include "stylist/genphotoread.h"

#include "model/answerlimits.h"

#include <QJsonArray>

using Property = GenerationSchema::Property;

GenerationSchema GenPhotoRead::generationSchema()
{
    // Category and material are closed sets given through anyOf, so the model can only pick one of
    // the listed values. Colours and tags are free text, held only by their descriptions' wording
    // and a count of 1 to 3, so the schema demands at least one tag even though the description
    // says "up to 3".
    return GenerationSchema(
        typeName(),
        {Property::string(QStringLiteral("name"),
                          QStringLiteral("A short name for the garment, 2 to 4 words, like 'Olive crewneck' "
                                         "— colour word first, then the garment type")),
         Property::stringList(
             QStringLiteral("colours"),
             QStringLiteral(
                 "The garment's own colours, primary first, 1 to 3 — ignore background, skin, hangers and "
                 "other items. Hex like #6f8a4e, or a palette name: olive, sage, herb, honey, mustard, "
                 "butter, clay, rose, terracotta, denim, indigo, slate, cream, ivory, mocha, ink"),
             1, 3),
         Property::string(QStringLiteral("category"), QStringLiteral("The closet category"),
                          {QStringLiteral("tops"), QStringLiteral("bottoms"), QStringLiteral("outer"),
                           QStringLiteral("dresses")}),
         Property::string(QStringLiteral("material"), QStringLiteral("The most likely fabric"),
                          {QStringLiteral("Cotton"), QStringLiteral("Linen"), QStringLiteral("Wool"),
                           QStringLiteral("Silk"), QStringLiteral("Denim"), QStringLiteral("Fleece"),
                           QStringLiteral("Leather"), QStringLiteral("Synthetic"), QStringLiteral("Corduroy"),
                           QStringLiteral("Knit")}),
         Property::stringList(
             QStringLiteral("tags"),
             QStringLiteral(
                 "Up to 3 lowercase style tags from: everyday, workhorse, occasion, loungewear, cozy, "
                 "breezy, structured, layer, minimal, statement, earthy, warm, cool, neutral"),
             1, 3)});
}

// Each list is bounded twice: by a count limit on its entries and by the short-text limit on each
// entry.
GenPhotoRead GenPhotoRead::read(const StrictJsonReader &r)
{
    // Members are read in declaration order, so the first bad key is the one reported.
    return GenPhotoRead{r.text(QStringLiteral("name"), answerlimits::shortText),
                        r.texts(QStringLiteral("colours"), answerlimits::colours, answerlimits::shortText),
                        r.text(QStringLiteral("category"), answerlimits::shortText),
                        r.text(QStringLiteral("material"), answerlimits::shortText),
                        r.texts(QStringLiteral("tags"), answerlimits::tags, answerlimits::shortText)};
}

QJsonObject GenPhotoRead::generatedContent() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("colours"), QJsonArray::fromStringList(colours));
    o.insert(QStringLiteral("category"), category);
    o.insert(QStringLiteral("material"), material);
    o.insert(QStringLiteral("tags"), QJsonArray::fromStringList(tags));
    return o;
}
