// Channels in random states and a tick that rewrites their registers at random, for comparing two
// ways of moving the mixer on: segment lengths from none to the longest, one-shot and looping
// sounds, steps beyond a short segment, volumes above 64, channels switched on and off between
// ticks.
#pragma once

#include <cstdint>
#include <random>
#include <tuple>

#include "tune/tune.h"

namespace fc14test {

// Readies `tune`'s mixer at `rate` and `tickRate` ticks a second with RandomTick as its tick and
// sets every channel going from `random`: a sound, a latched next segment, a period and a volume,
// and a part of a tick done.
void StartRandomChannels(zantor::Tune& tune, std::mt19937& random, std::uint32_t rate,
                         std::uint32_t tickRate = 50);

// Seeds the register writes of RandomTick, so that two runs from the same state write the same.
void SeedRegisterWrites(std::uint32_t seed);

// Every register of a channel, for comparing whole states.
inline auto ChannelState(const zantor::MixerChannel& c) {
    return std::tie(c.currentData, c.latchedData, c.currentLength, c.latchedLength, c.position,
                    c.step, c.volume, c.active);
}

}  // namespace fc14test
