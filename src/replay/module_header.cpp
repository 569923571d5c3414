// Reads the sample slots, waveforms, pack entries, played rows and starting speed that a
// module's header and its sample packs describe.
#include "replay/module_header.h"

#include <algorithm>

namespace zantor::fc14 {

namespace {

// The cast loses nothing, since two bytes give at most 65535.
std::uint16_t Word(std::span<const std::uint8_t> image, std::uint64_t offset) {
    return static_cast<std::uint16_t>(ReadBigEndian(image, offset, 2));
}

}  // namespace

std::array<SoundRecord, kSampleSlots> ReadSampleSlots(std::span<const std::uint8_t> image) {
    std::array<SoundRecord, kSampleSlots> slots{};
    // Widened to 64 bits, the running offset cannot wrap: ten slots add at most 10 x 131072 bytes
    // to a 32-bit start.
    std::uint64_t offset = ReadBigEndian(image, kSampleOffsetField, 4);
    for (std::size_t i = 0; i < kSampleSlots; ++i) {
        const std::uint64_t descriptor = kSampleInfoField + kSampleDescriptorSize * i;
        slots[i] = {offset, Word(image, descriptor), Word(image, descriptor + 2),
                    Word(image, descriptor + 4)};
        // A slot at 1000 with a length of 100 words puts the next one at 1202.
        offset += SlotBytes(slots[i]);
    }
    return slots;
}

std::array<SoundRecord, kWaveforms> ReadWaveforms(std::span<const std::uint8_t> image) {
    std::array<SoundRecord, kWaveforms> waveforms{};
    std::uint64_t offset = ReadBigEndian(image, kWaveOffsetField, 4);
    for (std::size_t w = 0; w < kWaveforms; ++w) {
        const auto words =
            static_cast<std::uint16_t>(ReadBigEndian(image, kWaveLengthField + w, 1));
        // Unlike sample slots, waveforms lie without a gap: a length byte of 16 moves the next one
        // on by 32 bytes.
        waveforms[w] = {offset, words, 0, words};
        offset += 2 * static_cast<std::uint64_t>(words);
    }
    return waveforms;
}

SoundRecord ReadPackEntry(std::span<const std::uint8_t> image, std::uint64_t pack,
                          std::size_t entry) {
    // The 4 skips the magic, so entry 2 has its record at pack + 36.
    const std::uint64_t record = pack + 4 + kPackEntrySize * entry;
    return {pack + kPackDataOffset + ReadBigEndian(image, record, 4), Word(image, record + 4),
            Word(image, record + 6), Word(image, record + 8)};
}

std::uint32_t ReadPlayedRows(std::span<const std::uint8_t> image) {
    // The division drops a row that is cut short: a length of 40 gives 3 rows. The cap keeps 13 x
    // rows at 65533 or less.
    return std::min<std::uint32_t>(ReadBigEndian(image, kSequenceLengthField, 4) / kRowSize,
                                   kMaxRows);
}

std::uint8_t ReadInitialSpeed(std::span<const std::uint8_t> image) {
    // This is byte 192, the last one of the smallest image that FcStart accepts.
    const auto speed =
        static_cast<std::uint8_t>(ReadBigEndian(image, kHeaderSize + kSpeedInRow, 1));
    return speed == 0 ? 3 : speed;
}

}  // namespace zantor::fc14
