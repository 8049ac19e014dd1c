#pragma once

#include <QList>
#include <QString>
#include <optional>

// Why a piece is listed in an edit, stored by its raw text.
enum class EditFlag { Duplicate, Offpalette, Dormant, Orphan };

namespace editflag {
const QList<EditFlag> &all();
QString rawValue(EditFlag f);
// Exact, case-sensitive match of a raw text.
std::optional<EditFlag> fromRaw(const QString &raw);
} // namespace editflag
