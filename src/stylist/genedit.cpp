/*
 * Gives an edit answer's schema to the model and converts the answer from and to JSON. Each item
 * nests GenEditItem, whose schema, reader and content are all used here.
 */
#include "stylist/genedit.h"

#include "model/answerlimits.h"

#include <QJsonArray>

using Property = GenerationSchema::Property;

GenerationSchema GenEdit::generationSchema()
{
    return GenerationSchema(
        typeName(),
        {Property::string(QStringLiteral("title"),
                          QStringLiteral("A short title like 'Three pieces to reconsider'")),
         Property::string(
             QStringLiteral("note"),
             QStringLiteral(
                 "Two sentences in a kind, friendly voice summarising the edit and what it frees up")),
         Property::objectList(QStringLiteral("items"), QStringLiteral("The pieces to reconsider, 2 to 4"),
                              GenEditItem::generationSchema(), 2, 4)});
}

GenEdit GenEdit::read(const StrictJsonReader &r)
{
    // Members are read in declaration order, so the first bad key is the one reported.
    return GenEdit{r.text(QStringLiteral("title"), answerlimits::shortText),
                   r.text(QStringLiteral("note"), answerlimits::longText),
                   r.objects<GenEditItem>(QStringLiteral("items"), answerlimits::editItems)};
}

QJsonObject GenEdit::generatedContent() const
{
    QJsonObject o;
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("note"), note);
    // Each item becomes the object its own generatedContent gives, in list order.
    o.insert(QStringLiteral("items"), contentArray(items));
    return o;
}
