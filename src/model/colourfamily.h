#pragma once

#include <QList>
#include <QString>
#include <optional>

// The six families a colour falls into, known by their raw texts.
enum class ColourFamily { Sage, Denim, Peach, Honey, Cream, Ink };

namespace colourfamily {

// All families in the order screens list them.
const QList<ColourFamily> &all();
QString rawValue(ColourFamily f);
// Exact, case-sensitive match of a raw text.
std::optional<ColourFamily> fromRaw(const QString &raw);
// "Sage & olive", "Denim", …
QString label(ColourFamily f);

struct Reference
{
    ColourFamily family;
    QString hex;
};
// The families that go with a family, for pairing pieces. Not symmetric:
// sage lists denim, denim does not list sage (likewise honey and sage, ink
// and peach). No family lists itself.
const QList<ColourFamily> &complements(ColourFamily f);

// The reference colours that decide a colour's family; their order breaks ties.
const QList<Reference> &references();

// The family of the nearest reference colour (squared RGB distance, earlier
// row wins a tie); sage for a text that is not a hex colour.
ColourFamily nearest(const QString &hex);

} // namespace colourfamily
