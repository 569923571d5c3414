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

// Readies `tune`'s mixer at `rate` and `tickRate` ticks a second with RandomTick as its tick (the
// tune as its context) and sets every channel going from `random`: a sound, a latched next
// segment, a period and a volume, and a part of a tick done.
void StartRandomChannels(zantor::Tune& tune, std::mt19937& random, std::uint32_t rate,
                         std::uint32_t tickRate = 50);

// Seeds the register writes of RandomTick, so that two runs from the same state write the same.
void SeedRegisterWrites(std::uint32_t seed);

// Every register of channel n and where the tune's mixer plays it, for comparing whole states.
inline auto ChannelState(const zantor::Tune& tune, std::size_t n) {
    const zantor::ChannelRegisters& r = tune.channels.registers[n];
    const zantor::ChannelPlace& p = tune.mixer.places.channels[n];
    return std::tie(p.data, r.latchedData, p.length, r.latchedLength, p.position,
                    tune.mixer.steps[n], r.volume, r.active);
}

}  // namespace fc14test
