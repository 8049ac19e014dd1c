#pragma once

#include <QString>

// The texts of the lens analysis: how a lens the user describes reads
// against the fields the app holds per piece.
namespace lensanalysisprompt {

inline constexpr double temperature = 0.4;

// The persona followed by the list of held and missing fields.
QString instructions();

// The description goes in exactly as typed, between two straight quotes.
QString prompt(const QString &description);

} // namespace lensanalysisprompt
