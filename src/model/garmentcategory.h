#pragma once

#include <QList>
#include <QString>
#include <optional>

// The four categories a piece belongs to, stored by their raw texts.
enum class GarmentCategory { Tops, Bottoms, Outer, Dresses };

namespace garmentcategory {
// All categories in menu order.
const QList<GarmentCategory> &all();
QString rawValue(GarmentCategory c);
// Exact, case-sensitive match of a raw text.
std::optional<GarmentCategory> fromRaw(const QString &raw);
QString label(GarmentCategory c);
} // namespace garmentcategory
