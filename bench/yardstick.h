// The yardstick the exact mixer is measured against: the plainest loop that does its work. It
// mixes four channels with nothing else, one after the other into the cleared buffer: per output
// sample and channel it fetches a byte, looks it up in the volume table, adds it in 16 bits and
// moves the 17.15 position on; no segment ends, no ticks.
#pragma once

#include <cstdint>
#include <span>

namespace fc14bench {

// Mixes samples.size() samples (at most 16384, so that no position leaves the sound) of four
// channels at four notes about as high as the long-sample tune's, each from the sound's start.
void MixYardstick(std::span<std::int16_t> samples);

}  // namespace fc14bench
