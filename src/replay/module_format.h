// The layout of a Future Composer 1.4 module file: sizes, header fields, command bytes, and
// the big-endian reader that every look at the file's numbers goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zantor::fc14 {

inline constexpr std::size_t kHeaderSize = 180;
inline constexpr std::size_t kRowSize = 13;
// The voices keep their row offset in 16 bits; 5041 x 13 is the largest multiple of 13 below
// 65536.
inline constexpr std::uint32_t kMaxRows = 5041;
// The header and sequence row 0, whose bytes the start of replay reads.
inline constexpr std::size_t kMinimumImageSize = kHeaderSize + kRowSize;
inline constexpr std::size_t kBlockSize = 64;  // a pattern, volume or frequency sequence
inline constexpr std::size_t kPatternRows = 32;
inline constexpr std::size_t kSampleSlots = 10;
inline constexpr std::size_t kWaveforms = 80;
inline constexpr std::size_t kInstruments = kSampleSlots + kWaveforms;
inline constexpr std::size_t kPackEntries = 20;
inline constexpr std::size_t kPackEntrySize = 16;
inline constexpr std::size_t kPackDataOffset = 4 + kPackEntries * kPackEntrySize;  // 324
inline constexpr std::size_t kVolumeDataOffset = 5;  // volume data follow a 5-byte header

// Header fields: byte offsets in the file.
inline constexpr std::size_t kMagicField = 0;
inline constexpr std::size_t kSequenceLengthField = 4;
inline constexpr std::size_t kPatternOffsetField = 8;
inline constexpr std::size_t kFreqSeqOffsetField = 16;
inline constexpr std::size_t kVolSeqOffsetField = 24;
inline constexpr std::size_t kSampleOffsetField = 32;
inline constexpr std::size_t kWaveOffsetField = 36;
inline constexpr std::size_t kSampleInfoField = 40;  // 10 descriptors of 6 bytes
inline constexpr std::size_t kSampleDescriptorSize = 6;
inline constexpr std::size_t kWaveLengthField = 100;  // 80 bytes
inline constexpr std::size_t kSpeedInRow = 12;

// Pattern note bytes.
inline constexpr std::uint8_t kPatternEnd = 0x49;

// Volume-data and frequency-sequence commands.
inline constexpr std::uint8_t kCmdJump = 0xE0;
inline constexpr std::uint8_t kCmdEnd = 0xE1;
inline constexpr std::uint8_t kCmdInstrumentStart = 0xE2;
inline constexpr std::uint8_t kCmdVibrato = 0xE3;
inline constexpr std::uint8_t kCmdInstrumentChange = 0xE4;
inline constexpr std::uint8_t kCmdSequenceJump = 0xE7;
inline constexpr std::uint8_t kCmdHold = 0xE8;
inline constexpr std::uint8_t kCmdPackStart = 0xE9;
inline constexpr std::uint8_t kCmdSlide = 0xEA;  // volume slide or pitch bend

inline constexpr std::uint8_t kModuleMagic[4] = {'F', 'C', '1', '4'};
inline constexpr std::uint8_t kPackMagic[4] = {'S', 'S', 'M', 'P'};

// Reads a big-endian unsigned number of 1 to 4 bytes at offset. Bytes that lie past the end
// of the data read as 0, so a damaged file never leads outside its memory.
constexpr std::uint32_t ReadBigEndian(std::span<const std::uint8_t> data, std::uint64_t offset,
                                      int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        const std::uint64_t at = offset + static_cast<std::uint64_t>(i);
        value = (value << 8) | (at < data.size() ? data[static_cast<std::size_t>(at)] : 0u);
    }
    return value;
}

// True when the four bytes at offset are the given magic.
constexpr bool HasMagic(std::span<const std::uint8_t> data, std::uint64_t offset,
                        const std::uint8_t (&magic)[4]) {
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t at = offset + static_cast<std::uint64_t>(i);
        if (at >= data.size() || data[static_cast<std::size_t>(at)] != magic[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace zantor::fc14
