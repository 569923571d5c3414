// The pass length as the full replay gives it: the replayer's own ticks, counted until every
// voice has looped. What the sequencer-only measurement must equal, tick for tick.
#pragma once

#include <cstdint>
#include <span>

#include "length/pass_length.h"

namespace fc14length {

// Starts the replayer on the image and runs FcTick until every voice has gone from its last
// sequence row back to row 0 `passes` times, for at most capTicks + 1 ticks. Returns what
// zantor::MeasurePasses promises. Plays a tune of its own, so any thread may call it.
zantor::PassLength ReplayedPasses(std::span<const std::uint8_t> image, std::uint32_t passes,
                                  std::uint32_t capTicks);

}  // namespace fc14length
