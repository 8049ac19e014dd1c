#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

// One named swatch of the colour pickers; hex is "#" and six lower-case digits.
struct PaletteOption
{
    QString name;
    QString hex;

    QString id() const { return hex; }
    bool operator==(const PaletteOption &) const = default;

    // The sixteen swatches in their fixed order.
    static const QList<PaletteOption> &all();
};

inline size_t qHash(const PaletteOption &p, size_t seed = 0)
{
    return qHashMulti(seed, p.name, p.hex);
}
