#pragma once

#include <QList>
#include <QString>
#include <optional>

// The layout of a lens result, stored by its raw text.
enum class ResultKind { Outfit, Edit, Capsule, Palette };

namespace resultkind {
const QList<ResultKind> &all();
QString rawValue(ResultKind k);
// Exact, case-sensitive match of a raw text.
std::optional<ResultKind> fromRaw(const QString &raw);
} // namespace resultkind
