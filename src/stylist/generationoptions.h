#pragma once

#include <optional>

// How an on-device answer is sampled. Only what the callers set is here.
struct GenerationOptions
{
    std::optional<double> temperature;
};
