/*
 * Converts GarmentCategory to its stored raw text and display label, and converts raw text back.
 * fromRaw searches all(), so a category added to the enum but not to that list can never be read
 * back.
 */
#include "model/garmentcategory.h"

namespace garmentcategory {

const QList<GarmentCategory> &all()
{
    static const QList<GarmentCategory> list{GarmentCategory::Tops, GarmentCategory::Bottoms,
                                             GarmentCategory::Outer, GarmentCategory::Dresses};
    return list;
}

QString rawValue(GarmentCategory c)
{
    switch (c) {
    case GarmentCategory::Tops:
        return QStringLiteral("tops");
    case GarmentCategory::Bottoms:
        return QStringLiteral("bottoms");
    case GarmentCategory::Outer:
        return QStringLiteral("outer");
    case GarmentCategory::Dresses:
        return QStringLiteral("dresses");
    }
    // Only a value outside the enumerators gets here. It is written as tops, the same fallback
    // Garment::category uses.
    return QStringLiteral("tops");
}

std::optional<GarmentCategory> fromRaw(const QString &raw)
{
    for (GarmentCategory c : all())
        if (rawValue(c) == raw)
            return c;
    return std::nullopt;
}

QString label(GarmentCategory c)
{
    switch (c) {
    case GarmentCategory::Tops:
        return QStringLiteral("Tops");
    case GarmentCategory::Bottoms:
        return QStringLiteral("Bottoms");
    case GarmentCategory::Outer:
        return QStringLiteral("Outer");
    case GarmentCategory::Dresses:
        return QStringLiteral("Dresses");
    }
    // An out-of-range value gets an empty label rather than a fallback.
    return QString();
}

} // namespace garmentcategory
