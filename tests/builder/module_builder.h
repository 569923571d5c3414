// Assembles Future Composer 1.4 module images in memory from readable parts, for tests, the
// hostile-input corpus and the demo composer.
//
// A fixture names only what it uses; everything else is zero:
//
//     ModuleParts parts;
//     parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 1}};
//     parts.patterns = {{{0x18, 0x00}, {fc14::kPatternEnd, 0}}, {}};
//     parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {64, 0xE1}}};
//     parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
//     parts.waveforms[0] = Square(16, 64);
//     BuiltModule module = BuildModule(parts);
//
// The image holds, in this order: the 180-byte header, the sequence rows, nine zero bytes (so
// that a speed byte read past the last row reads 0), the patterns, the frequency sequences, the
// volume sequences, the ten sample slots (each followed by its two skipped bytes) and the
// waveforms. Every header field says where its area went.
//
// To break a module on purpose, change the built bytes: PutBigEndian over any header field
// (the fc14::k...Field offsets), bytes.resize() to truncate, bytes.insert() to append.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fc14build {

// One 13-byte sequence row: what each of the four voices plays, and the speed byte.
struct SequenceRow {
    std::array<std::uint8_t, 4> pattern{};
    std::array<std::int8_t, 4> transpose{};
    std::array<std::int8_t, 4> soundTranspose{};
    std::uint8_t speed = 0;
};

struct PatternRow {
    std::uint8_t note = 0;
    std::uint8_t info = 0;
};
// Up to 32 rows; the rows not given hold note 0 and info 0.
using Pattern = std::vector<PatternRow>;

// A 64-byte volume sequence: the five header bytes and up to 59 bytes of volume data; the
// rest of the block holds 0.
struct VolumeSequence {
    std::uint8_t speed = 1;
    std::uint8_t freqSeq = 0;
    std::uint8_t vibSpeed = 0;
    std::uint8_t vibDepth = 0;
    std::uint8_t vibDelay = 0;
    std::vector<std::uint8_t> data;
};

// Up to 64 bytes of a frequency sequence; the rest of the block holds 0.
using FreqSequence = std::vector<std::uint8_t>;

// A sample slot. Its length in words is half the byte count; an odd count is padded with one
// zero byte. Repeat start in bytes, repeat length in words. The data may be a sample pack.
struct Sample {
    std::vector<std::uint8_t> data;
    std::uint16_t repeatStart = 0;
    std::uint16_t repeatLength = 1;
};

// One entry of a sample pack; its data offset is found by the pack builder.
struct PackEntry {
    std::vector<std::uint8_t> data;  // padded to an even count like a sample
    std::uint16_t repeatStart = 0;
    std::uint16_t repeatLength = 1;
};

struct ModuleParts {
    std::vector<SequenceRow> sequence;
    std::vector<Pattern> patterns;                // pattern n is patterns[n]
    std::vector<FreqSequence> freqSequences;      // frequency sequence n
    std::vector<VolumeSequence> volumeSequences;  // volume sequence m
    std::array<Sample, 10> samples{};
    // Waveform w: 2 x waveLength bytes, at most 510; an odd count is padded like a sample.
    std::array<std::vector<std::uint8_t>, 80> waveforms{};
};

// Where the builder put each part: byte offsets in the image.
struct ModuleLayout {
    std::uint32_t sequence = 0;
    std::uint32_t patterns = 0;
    std::uint32_t freqSequences = 0;
    std::uint32_t volumeSequences = 0;
    std::uint32_t samples = 0;
    std::uint32_t waveforms = 0;
    std::array<std::uint32_t, 10> sampleData{};
    std::array<std::uint32_t, 80> waveformData{};
};

struct BuiltModule {
    std::vector<std::uint8_t> bytes;
    ModuleLayout layout;
};

// Lays out the parts as a module image. Parts beyond what the format can hold (more than 32
// pattern rows, 64 sequence bytes, 59 volume data bytes, 510 waveform bytes, 131070 sample
// bytes) are a mistake in the fixture and end the test program with a message.
BuiltModule BuildModule(const ModuleParts& parts);

// The bytes of a sample pack: "SSMP", the 20 entry records (those not given are all zero),
// then the entries' sound data one after another.
std::vector<std::uint8_t> BuildSamplePack(const std::vector<PackEntry>& entries);

// Writes value big-endian in width bytes (1 to 4) at offset; the bytes must exist.
void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, int width,
                  std::uint32_t value);

// Sound data of words x 2 bytes: half of them high, half of them low, as signed bytes.
std::vector<std::uint8_t> Square(std::size_t words, std::int8_t high);
// Sound data of the given byte count, every byte the same.
std::vector<std::uint8_t> Constant(std::size_t bytes, std::int8_t value);

}  // namespace fc14build
