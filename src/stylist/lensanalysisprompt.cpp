/*
 * Builds the instructions and the prompt for checking a lens description against the fields the
 * app holds per piece.
 */
#include "stylist/lensanalysisprompt.h"

#include "stylist/stylistpersona.h"

namespace lensanalysisprompt {

QString instructions()
{
    // This is built once, on the first call. It starts with two line breaks so that it sits as its
    // own paragraph after the persona.
    static const QString fields = QStringLiteral(
        "\n\nYou are checking whether a lens the user describes can run on the data Threadwell actually "
        "holds.\nFields held per piece: colour (and colour family), category (tops/bottoms/outer/dresses), "
        "fabric, season, brand, the user's own tags, cost, date added.\nNOT held: how often a piece is worn, "
        "when it was last worn, outfit history, fit/size/measurements, the user's calendar or the weather.");
    return stylistPersona() + fields;
}

QString prompt(const QString &description)
{
    return QStringLiteral("The user wants a lens that does this:\n\"") + description +
           QStringLiteral("\"\n\nSplit the request into what the held fields can do and what they can't.");
}

} // namespace lensanalysisprompt
