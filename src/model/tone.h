#pragma once

#include <QList>
#include <QString>
#include <optional>

// The five accent tones a lens carries, stored by their raw texts.
enum class Tone { Sage, Peach, Denim, Honey, Ink };

namespace tone {
const QList<Tone> &all();
QString rawValue(Tone t);
// Exact, case-sensitive match of a raw text.
std::optional<Tone> fromRaw(const QString &raw);
} // namespace tone
