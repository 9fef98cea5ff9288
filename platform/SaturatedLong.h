// Widths as LONG without wrapping: a text too wide for a LONG stays too
// wide to fit anything, instead of becoming a small or negative width.
#pragma once

#include "WinTypes.h"

#include <cstdint>
#include <limits>

namespace qelsys {

inline LONG SaturatedLong(std::int64_t value) noexcept {
    constexpr std::int64_t lowest = std::numeric_limits<LONG>::min();
    constexpr std::int64_t highest = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(value < lowest ? lowest : (value > highest ? highest : value));
}

}  // namespace qelsys
