/*
 * Describes, reads and writes back one look: a title, a note and the garment numbers it is made
 * of. This schema is also the element record of an outfit's alternates, so a change here changes
 * what the outfit answer asks for.
 */
#include "stylist/genlook.h"

#include "model/answerlimits.h"

#include <QJsonArray>

using Property = GenerationSchema::Property;

GenerationSchema GenLook::generationSchema()
{
    return GenerationSchema(
        typeName(),
        {Property::string(QStringLiteral("title"),
                          QStringLiteral("A short, warm title for the look, 3 to 6 words, sentence case")),
         Property::string(
             QStringLiteral("note"),
             QStringLiteral(
                 "One or two sentences in a friendly voice explaining why these pieces work together")),
         Property::integerList(
             QStringLiteral("pieces"),
             QStringLiteral("The garment numbers that make up this look. Use only numbers from the closet "
                            "list. 2 to 5 pieces, at most one from each category unless layering"),
             2, 5)});
}

// The title is held to the short-text limit and the note to the long-text limit, which fits a few
// words against one or two sentences.
GenLook GenLook::read(const StrictJsonReader &r)
{
    // Members are read in declaration order, so the first bad key is the one reported.
    return GenLook{r.text(QStringLiteral("title"), answerlimits::shortText),
                   r.text(QStringLiteral("note"), answerlimits::longText),
                   r.integers(QStringLiteral("pieces"))};
}

QJsonObject GenLook::generatedContent() const
{
    QJsonObject o;
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("note"), note);
    o.insert(QStringLiteral("pieces"), integerArray(pieces));
    return o;
}
