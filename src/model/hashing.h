#pragma once

#include <QHashFunctions>
#include <optional>

// Hashes an optional so that absent and present values never collide by design.
template <typename T> size_t qHashOptional(const std::optional<T> &value, size_t seed = 0)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}
