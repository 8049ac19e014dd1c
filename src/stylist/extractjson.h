#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Cuts the JSON object out of a model's answer: inside the first ```json
// fence (or the first plain fence) when there is one, then from the first "{"
// to the last "}". Nothing is repaired; a text without a "{" before a "}"
// gives none.
std::optional<QByteArray> extractJSON(const QString &answer);
