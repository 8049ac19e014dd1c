/*
 * Maps each of the five tones to the raw text it is stored by, and back: fromRaw tries rawValue on
 * every tone in all(), so both directions follow one switch.
 */
#include "model/tone.h"

namespace tone {

const QList<Tone> &all()
{
    static const QList<Tone> list{Tone::Sage, Tone::Peach, Tone::Denim, Tone::Honey, Tone::Ink};
    return list;
}

QString rawValue(Tone t)
{
    switch (t) {
    case Tone::Sage:
        return QStringLiteral("sage");
    case Tone::Peach:
        return QStringLiteral("peach");
    case Tone::Denim:
        return QStringLiteral("denim");
    case Tone::Honey:
        return QStringLiteral("honey");
    case Tone::Ink:
        return QStringLiteral("ink");
    }
    // Reached only by a value outside the enum, such as a cast integer, which is stored as sage.
    return QStringLiteral("sage");
}

std::optional<Tone> fromRaw(const QString &raw)
{
    for (Tone t : all())
        if (rawValue(t) == raw)
            return t;
    return std::nullopt;
}

} // namespace tone
