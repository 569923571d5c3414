// The module the playback tests share: four voices, each its own square wave at its own pitch and
// volume from row 0 on, through two sequence rows of full patterns at 3 ticks a row.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/module_builder.h"

// Voice v plays at volume firstVolume + 10 v.
inline std::vector<std::uint8_t> FourVoiceModule(std::uint8_t firstVolume) {
    using namespace fc14build;
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 2, 3}}, {.pattern = {1, 2, 3, 0}}};
    const std::uint8_t notes[4] = {24, 31, 36, 43};
    for (std::uint8_t v = 0; v < 4; ++v) {
        parts.patterns.push_back({{notes[v], v}});
        parts.volumeSequences.push_back(
            {.speed = 1,
             .freqSeq = v,
             .data = {static_cast<std::uint8_t>(firstVolume + 10 * v), 0xE1}});
        parts.freqSequences.push_back({0xE2, static_cast<std::uint8_t>(10 + v), 0x00, 0xE1});
        parts.waveforms[v] = Square(8 + 4 * v, static_cast<std::int8_t>(40 + 10 * v));
    }
    return BuildModule(parts).bytes;
}
