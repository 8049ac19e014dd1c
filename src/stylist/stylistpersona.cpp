/*
 * Gives the stylist's persona instructions as one fixed text, the same on every call.
 */
#include "stylist/stylistpersona.h"

QString stylistPersona()
{
    // Built from a literal alone, so no setting or input changes it.
    return QStringLiteral(
        "You are Threadwell, a wardrobe companion \u2014 warm, calm, gently knowing, like a thoughtful "
        "friend with a good eye. Second person, sentence case, contractions welcome, no exclamation points, "
        "never lecture. You only ever reference garments by their number from the closet list; never invent "
        "pieces.");
}
