/*
 * Builds the system instructions and the user prompt for turning one garment photo into a closet
 * entry, branching on whether the model sees the photo. instructions() adds one of two task
 * paragraphs after the shared stylist persona. prompt() passes the pixel-measured colours either
 * as a hint the model may overrule or as the colours to use.
 */
#include "stylist/photoreadprompt.h"

#include "stylist/stylistpersona.h"

namespace photoreadprompt {

QString instructions(bool withPhoto)
{
    static const QString photo = QStringLiteral(
        "\n\nYou are looking at a photo of one garment. Describe it as a closet entry: what it is, its "
        "category, its own colours, likely fabric and a few style tags. Judge the colours from the garment "
        "itself \u2014 the background, a table, skin, a hanger or other clothes don't count.");
    static const QString scan =
        QStringLiteral("\n\nYou turn a computer-vision scan of a garment photo into a closet entry.");
    // Each task text opens with a blank line, so it stands as its own paragraph after the persona.
    return stylistPersona() + (withPhoto ? photo : scan);
}

QString prompt(bool withPhoto, const QStringList &colourNames, const QStringList &labels)
{
    const QString colours = colourNames.join(QStringLiteral(", "));
    if (withPhoto)
        return QStringLiteral(
                   "Here is the photo. A rough pixel measurement found these dominant colours, but it "
                   "may include the background: ") +
               colours + QStringLiteral(". Trust your eyes over it.") +
               QStringLiteral("\nPropose a closet entry.");
    // Only this branch uses the labels; with a photo they are ignored.
    return QStringLiteral("Vision labels (most confident first): ") + labels.join(QStringLiteral(", ")) +
           QStringLiteral(".\nDominant colours measured from the pixels, primary first: ") + colours +
           QStringLiteral(" \u2014 use these as the colours.") + QStringLiteral("\nPropose a closet entry.");
}

} // namespace photoreadprompt
