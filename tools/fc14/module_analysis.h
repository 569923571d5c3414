// What a module holds and what its tune can reach: the sequence, the patterns, volume and
// frequency sequences, instruments and pack entries that playing it may use.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace fc14tool {

struct SampleSlotInfo {
    std::uint64_t offset;  // in the file
    std::uint16_t length;  // words
    std::uint16_t repeatStart;
    std::uint16_t repeatLength;
    bool holdsPack;
};

struct ModuleAnalysis {
    std::uint32_t sequenceLength;  // bytes, as the header gives it
    std::uint32_t rows;            // whole rows that play, at most 5041
    std::uint8_t initialSpeed;     // ticks per row at the start
    std::array<SampleSlotInfo, 10> slots;
    std::array<std::uint8_t, 80> waveLengths;  // words
    std::bitset<256> patternsUsed;
    std::bitset<256> volumeSequencesUsed;
    std::bitset<256> frequencySequencesUsed;
    std::bitset<90> instrumentsUsed;  // 0-9 sample slots, 10-89 waveforms, by 0xE2 and 0xE4
    std::array<std::bitset<256>, 10> packEntriesUsed;  // by 0xE9, per slot
};

// Reads the header and follows what the sequence, the patterns and the sequences can reach.
// The image must begin with a module header of at least 193 bytes with one whole row.
ModuleAnalysis AnalyseModule(std::span<const std::uint8_t> image);

}  // namespace fc14tool
