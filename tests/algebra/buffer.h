#pragma once

#include "matrixbuffer.h"

#include <bit>
#include <cstdint>

// Same bits, sign of zero and NaN payload included.
inline bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
