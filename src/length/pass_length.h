// How long a tune's passes last, found from its sequence and patterns alone: where a pass ends
// depends only on the sequencer, never on the volume and frequency sequences.
#pragma once

#include <cstdint>
#include <span>

#include "zantor/zantor.h"

namespace zantor {

// The longest the library measures: an hour of ticks.
inline constexpr std::uint32_t kHourInTicks = 3600 * ZANTOR_TICK_RATE;

struct PassLength {
    std::uint32_t ticks;  // ticks of the asked-for number of passes, at most the cap
    bool complete;        // false when the cap cut it
};

// The length of `passes` passes of the tune in the image: the ticks that the replay of the
// image from its start plays before the first tick at which every voice has gone from its last
// sequence row back to row 0 `passes` times. It is exactly what replaying the image tick by
// tick and counting those returns gives, as the replayer reads the image: bytes outside it
// read 0, at most 5041 rows play, and a row-0 speed of 0 means 3.
//
// Returns {ticks, true} when the passes last at most capTicks ticks (0 passes last 0 ticks),
// {capTicks, false} when they last longer, and {0, false} for an image that the replayer does
// not start: one without the magic, shorter than its header and first sequence row, or with no
// whole sequence row.
//
// A pure function of its arguments: it reads the image only, keeps its state on the stack and
// allocates nothing, so any number of threads may call it at once. Its work grows with the
// number of row steps in which a pattern ends, not with the ticks, and stops growing once the
// sequencer comes back to a state it was in: the rounds it then repeats are counted at once.
PassLength MeasurePasses(std::span<const std::uint8_t> image, std::uint32_t passes,
                         std::uint32_t capTicks);

}  // namespace zantor
