// Tunes of the shapes that load the mixer differently, for the benchmarks: long looping samples on
// all four voices, short waveforms with vibrato and arpeggio, and one-shot sounds struck on every
// row.
#pragma once

#include <cstdint>
#include <vector>

namespace fc14bench {

// Four voices, each a long sample (about 20000 words) that loops whole, held for ever.
std::vector<std::uint8_t> LongSampleTune();
// Four voices on waveforms of 4 to 32 words, with vibrato and a three-note arpeggio, so that a
// segment ends every few samples.
std::vector<std::uint8_t> ShortWaveformTune();
// Four voices striking one-shot samples (a repeat of one word) on every row.
std::vector<std::uint8_t> OneShotTune();

}  // namespace fc14bench
