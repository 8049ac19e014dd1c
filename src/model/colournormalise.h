#pragma once

#include <QStringList>
#include <optional>

// Brings a loosely written colour (a hex code with or without "#", a swatch
// name, a family name, a colour word or a phrase ending in one) into the
// stored form "#rrggbb" in lower case; none when the text names no colour.
std::optional<QString> normaliseColour(const QString &text);

// The first three different readable colours of the list, in order (a model
// may repeat itself); the fallback list, untouched, when none of them reads.
QStringList normaliseColours(const QStringList &texts, const QStringList &fallback);
