// Lays out module parts as a Future Composer 1.4 image, area after area, and fills in the
// header so that every offset and length points where the part went.
#include "builder/module_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "replay/module_format.h"

namespace fc14build {

namespace {

// A fixture that asks for more than the format holds is a bug in the test, not a module to
// build; stop at once rather than build something else than was written.
void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "module builder: %s\n", what);
        std::abort();
    }
}

constexpr std::size_t kSequenceTrail = 9;
// A sample's length field has 16 bits and counts words, a waveform's has 8. Both limits are even,
// so padding an odd count never passes them.
constexpr std::size_t kMaxSampleBytes = 2 * 65535;
constexpr std::size_t kMaxWaveformBytes = 2 * 255;

// The size AppendWords gives the data: 3 bytes count as 4, none as 0. The header lengths come from
// here, so the two must round alike.
std::size_t EvenSize(const std::vector<std::uint8_t>& data) {
    return data.size() + data.size() % 2;
}

// Appends data and, for an odd count, the padding byte that makes whole words.
void AppendWords(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The parity is that of data, not of bytes: the padding makes the count even but aligns
    // nothing, and an area may begin at an odd offset such as 215.
    bytes.resize(bytes.size() + data.size() % 2, 0);
}

// The offset at which the next append will land, so it has to be taken before that append.
std::uint32_t Here(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint32_t>(bytes.size());
}

void AppendBlock(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& block) {
    bytes.insert(bytes.end(), block.begin(), block.end());
    // The subtraction is unsigned and would wrap for a block over kBlockSize, so each caller
    // checks the size first.
    bytes.resize(bytes.size() + (zantor::fc14::kBlockSize - block.size()), 0);
}

void AppendSequence(std::vector<std::uint8_t>& bytes, const std::vector<SequenceRow>& rows) {
    for (const SequenceRow& row : rows) {
        for (std::size_t v = 0; v < 4; ++v) {
            bytes.push_back(row.pattern[v]);
            // Negative transposes go in as two's complement, -3 as 0xFD.
            bytes.push_back(static_cast<std::uint8_t>(row.transpose[v]));
            bytes.push_back(static_cast<std::uint8_t>(row.soundTranspose[v]));
        }
        bytes.push_back(row.speed);
    }
    // The trail comes even after an empty sequence, and the length in the header does not count
    // it.
    bytes.resize(bytes.size() + kSequenceTrail, 0);
}

void AppendPatterns(std::vector<std::uint8_t>& bytes, const std::vector<Pattern>& patterns) {
    for (const Pattern& pattern : patterns) {
        // 32 rows of two bytes fill a block exactly. An empty pattern still takes a whole block of
        // zeros, which keeps pattern n at 64 * n from the start of the area.
        Require(pattern.size() <= zantor::fc14::kPatternRows, "a pattern has more than 32 rows");
        std::vector<std::uint8_t> block;
        for (const PatternRow& row : pattern) {
            block.push_back(row.note);
            block.push_back(row.info);
        }
        AppendBlock(bytes, block);
    }
}

void AppendFreqSequences(std::vector<std::uint8_t>& bytes,
                         const std::vector<FreqSequence>& sequences) {
    for (const FreqSequence& sequence : sequences) {
        Require(sequence.size() <= zantor::fc14::kBlockSize,
                "a frequency sequence is over 64 bytes");
        AppendBlock(bytes, sequence);
    }
}

void AppendVolumeSequences(std::vector<std::uint8_t>& bytes,
                           const std::vector<VolumeSequence>& sequences) {
    for (const VolumeSequence& sequence : sequences) {
        Require(sequence.data.size() <= zantor::fc14::kBlockSize - zantor::fc14::kVolumeDataOffset,
                "a volume sequence has more than 59 data bytes");
        std::vector<std::uint8_t> block = {sequence.speed, sequence.freqSeq, sequence.vibSpeed,
                                           sequence.vibDepth, sequence.vibDelay};
        block.insert(block.end(), sequence.data.begin(), sequence.data.end());
        AppendBlock(bytes, block);
    }
}

// Needs the finished layout. The lengths of the patterns and of both kinds of sequence are the
// distance to the next area, so these areas must follow one another in this order: with patterns
// at 215 and frequency sequences at 343 the pattern length is 128.
void WriteHeader(std::vector<std::uint8_t>& bytes, const ModuleParts& parts,
                 const ModuleLayout& layout) {
    using namespace zantor::fc14;
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[kMagicField + i] = kModuleMagic[i];
    }
    PutBigEndian(bytes, kSequenceLengthField, 4,
                 static_cast<std::uint32_t>(kRowSize * parts.sequence.size()));
    PutBigEndian(bytes, kPatternOffsetField, 4, layout.patterns);
    PutBigEndian(bytes, kPatternOffsetField + 4, 4, layout.freqSequences - layout.patterns);
    PutBigEndian(bytes, kFreqSeqOffsetField, 4, layout.freqSequences);
    PutBigEndian(bytes, kFreqSeqOffsetField + 4, 4, layout.volumeSequences - layout.freqSequences);
    PutBigEndian(bytes, kVolSeqOffsetField, 4, layout.volumeSequences);
    PutBigEndian(bytes, kVolSeqOffsetField + 4, 4, layout.samples - layout.volumeSequences);
    PutBigEndian(bytes, kSampleOffsetField, 4, layout.samples);
    PutBigEndian(bytes, kWaveOffsetField, 4, layout.waveforms);
    for (std::size_t i = 0; i < kSampleSlots; ++i) {
        const Sample& sample = parts.samples[i];
        const std::size_t descriptor = kSampleInfoField + kSampleDescriptorSize * i;
        // The length counts words after padding, so 3 bytes give 2. PutBigEndian drops bits above
        // 16 silently; the size check in BuildModule keeps them zero. An empty slot gets length 0
        // but still its repeat length, 1 by default.
        PutBigEndian(bytes, descriptor, 2, static_cast<std::uint32_t>(EvenSize(sample.data) / 2));
        PutBigEndian(bytes, descriptor + 2, 2, sample.repeatStart);
        PutBigEndian(bytes, descriptor + 4, 2, sample.repeatLength);
    }
    for (std::size_t w = 0; w < kWaveforms; ++w) {
        // At most 510 / 2 = 255, by the check in BuildModule, so the cast loses nothing.
        bytes[kWaveLengthField + w] = static_cast<std::uint8_t>(EvenSize(parts.waveforms[w]) / 2);
    }
}

}  // namespace

// Appends the areas in file order, noting each offset just before its area goes in, and writes the
// header last from those offsets.
BuiltModule BuildModule(const ModuleParts& parts) {
    BuiltModule module;
    std::vector<std::uint8_t>& bytes = module.bytes;
    ModuleLayout& layout = module.layout;
    // Room for a typical module up front; it also spares GCC 12's optimiser a false
    // out-of-bounds warning about the first growth past the header.
    bytes.reserve(std::size_t{1} << 16);
    // The header's room has to be there first: the offsets count from the start of the image, and
    // WriteHeader overwrites bytes in place.
    bytes.resize(zantor::fc14::kHeaderSize, 0);

    layout.sequence = Here(bytes);
    AppendSequence(bytes, parts.sequence);
    layout.patterns = Here(bytes);
    AppendPatterns(bytes, parts.patterns);
    layout.freqSequences = Here(bytes);
    AppendFreqSequences(bytes, parts.freqSequences);
    layout.volumeSequences = Here(bytes);
    AppendVolumeSequences(bytes, parts.volumeSequences);

    layout.samples = Here(bytes);
    for (std::size_t i = 0; i < zantor::fc14::kSampleSlots; ++i) {
        Require(parts.samples[i].data.size() <= kMaxSampleBytes, "a sample is over 65535 words");
        // With 3 bytes in slot 0 and none in slot 1, slot 1 lies 4 + 2 = 6 bytes into the area and
        // slot 2 at 8.
        layout.sampleData[i] = Here(bytes);
        AppendWords(bytes, parts.samples[i].data);
        bytes.resize(bytes.size() + 2, 0);  // the two bytes after a slot belong to no slot
    }
    layout.waveforms = Here(bytes);
    for (std::size_t w = 0; w < zantor::fc14::kWaveforms; ++w) {
        Require(parts.waveforms[w].size() <= kMaxWaveformBytes, "a waveform is over 255 words");
        layout.waveformData[w] = Here(bytes);
        AppendWords(bytes, parts.waveforms[w]);
    }

    WriteHeader(bytes, parts, layout);
    return module;
}

std::vector<std::uint8_t> BuildSamplePack(const std::vector<PackEntry>& entries) {
    Require(entries.size() <= zantor::fc14::kPackEntries, "a sample pack has more than 20 entries");
    // Magic and records take 324 bytes, all zero at first, so records without an entry stay zero.
    std::vector<std::uint8_t> pack(zantor::fc14::kPackDataOffset, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        pack[i] = zantor::fc14::kPackMagic[i];
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const PackEntry& entry = entries[k];
        const std::size_t record = 4 + zantor::fc14::kPackEntrySize * k;
        // The offset counts from the start of the sound data and is read off the pack's size
        // before the entry is appended: after a first entry of 5 bytes, padded to 6, the second
        // gets 6.
        PutBigEndian(pack, record, 4,
                     static_cast<std::uint32_t>(pack.size() - zantor::fc14::kPackDataOffset));
        PutBigEndian(pack, record + 4, 2, static_cast<std::uint32_t>(EvenSize(entry.data) / 2));
        PutBigEndian(pack, record + 6, 2, entry.repeatStart);
        PutBigEndian(pack, record + 8, 2, entry.repeatLength);
        AppendWords(pack, entry.data);
    }
    return pack;
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, int width,
                  std::uint32_t value) {
    Require(width >= 1 && width <= 4 && offset + static_cast<std::size_t>(width) <= bytes.size(),
            "a big-endian write lies outside the bytes");
    // Fills from the last byte back, taking the low eight bits each time. Bits that do not fit the
    // width are dropped: 0x1FF in one byte is 0xFF.
    for (int i = width - 1; i >= 0; --i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

std::vector<std::uint8_t> Square(std::size_t words, std::int8_t high) {
    // The whole is filled with the low value, then the first half overwritten: Square(2, 64) gives
    // 64, 64, 0xC0, 0xC0.
    std::vector<std::uint8_t> data(2 * words, static_cast<std::uint8_t>(-high));
    std::fill(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(words),
              static_cast<std::uint8_t>(high));
    return data;
}

std::vector<std::uint8_t> Constant(std::size_t bytes, std::int8_t value) {
    return std::vector<std::uint8_t>(bytes, static_cast<std::uint8_t>(value));
}

}  // namespace fc14build
