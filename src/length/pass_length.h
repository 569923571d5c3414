// How long passes of a tune last: the ticks before the first tick at which every voice has gone
// from its last sequence row back to row 0 the asked-for number of times.
#pragma once

#include <cstdint>
#include <span>

#include "tune/tune.h"

namespace zantor {

inline constexpr std::uint32_t kHourInTicks = 3600 * kTickRate;

struct PassLength {
    std::uint32_t ticks;  // ticks of the asked-for number of passes, at most capTicks
    bool complete;        // false when the cap cut it
};

// The length of `passes` passes, replayed from the module's start; at most `capTicks`. A module
// that cannot start gives {0, false}.
PassLength MeasurePasses(std::span<const std::uint8_t> image, std::uint32_t passes,
                         std::uint32_t capTicks = kHourInTicks);

}  // namespace zantor
