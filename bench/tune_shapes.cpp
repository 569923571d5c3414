// The benchmark tunes, built with the module builder.
#include "tune_shapes.h"

#include <cmath>

#include "builder/module_builder.h"

namespace fc14bench {

namespace {

using namespace fc14build;

// A sine of `bytes` bytes at the given height: smooth sound data of any length.
std::vector<std::uint8_t> Sine(std::size_t bytes, double height, double periods) {
    std::vector<std::uint8_t> data(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        const double phase =
            6.283185307179586 * periods * static_cast<double>(i) / static_cast<double>(bytes);
        data[i] = static_cast<std::uint8_t>(
            static_cast<std::int8_t>(std::lround(height * std::sin(phase))));
    }
    return data;
}

// One sequence row in which voice v plays pattern v at the given speed.
ModuleParts FourVoices(std::uint8_t speed) {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 2, 3}, .speed = speed}};
    return parts;
}

}  // namespace

std::vector<std::uint8_t> LongSampleTune() {
    ModuleParts parts = FourVoices(6);
    const std::uint8_t notes[4] = {13, 20, 25, 32};
    for (std::uint8_t v = 0; v < 4; ++v) {
        const std::size_t words = 20000 + 1000 * v;
        parts.samples[v] = {.data = Sine(2 * words, 60, 50 + 10 * v),
                            .repeatStart = 0,
                            .repeatLength = static_cast<std::uint16_t>(words)};
        parts.patterns.push_back({{notes[v], v}});
        parts.volumeSequences.push_back({.speed = 1, .freqSeq = v, .data = {48, 0xE1}});
        parts.freqSequences.push_back({0xE2, v, 0x00, 0xE1});
    }
    return BuildModule(parts).bytes;
}

std::vector<std::uint8_t> ShortWaveformTune() {
    ModuleParts parts = FourVoices(3);
    const std::uint8_t words[4] = {4, 8, 16, 32};
    for (std::uint8_t v = 0; v < 4; ++v) {
        parts.waveforms[v] = Sine(2 * words[v], 90, 1);
        // A note on every other row, spread over three octaves.
        Pattern pattern;
        for (std::uint8_t row = 0; row < 32; ++row) {
            pattern.push_back(
                {static_cast<std::uint8_t>(row % 2 == 0 ? 13 + 12 * (row % 3) + v : 0), v});
        }
        parts.patterns.push_back(pattern);
        parts.volumeSequences.push_back(
            {.speed = 1, .freqSeq = v, .vibSpeed = 3, .vibDepth = 6, .data = {40, 0xE1}});
        // The instrument, then an arpeggio of root, third and fifth, round and round.
        parts.freqSequences.push_back(
            {0xE2, static_cast<std::uint8_t>(10 + v), 0x00, 0x04, 0x07, 0xE0, 0x02});
    }
    return BuildModule(parts).bytes;
}

std::vector<std::uint8_t> OneShotTune() {
    ModuleParts parts = FourVoices(2);
    for (std::uint8_t v = 0; v < 4; ++v) {
        parts.samples[v] = {
            .data = Sine(1200 + 400 * v, 80, 12), .repeatStart = 0, .repeatLength = 1};
        Pattern pattern;
        for (std::uint8_t row = 0; row < 32; ++row) {
            pattern.push_back({static_cast<std::uint8_t>(25 + (row + v) % 12), v});
        }
        parts.patterns.push_back(pattern);
        parts.volumeSequences.push_back({.speed = 1, .freqSeq = v, .data = {56, 0xE1}});
        parts.freqSequences.push_back({0xE2, v, 0x00, 0xE1});
    }
    return BuildModule(parts).bytes;
}

}  // namespace fc14bench
