#pragma once

#include <QString>
#include <optional>

// A colour's red, green and blue, each a whole value from 0 to 255.
struct RgbComponents
{
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RgbComponents &) const = default;
};

// Reads "#rrggbb" or "rrggbb" (either case, untrimmed). Exactly six characters
// must follow the optional "#"; a leading "+" counts as one of them and is
// accepted by the number parse. Anything else reads as no colour.
std::optional<RgbComponents> rgbComponents(const QString &hex);
