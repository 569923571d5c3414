// The records that the header and the sample packs describe: where each sample slot, waveform
// and pack entry lies with its repeat part, the sequence rows that play and the starting speed.
// The replayer, the summary and the limits check all read them here; bytes past the end of the
// image read 0, so any image can be read.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "replay/module_format.h"

namespace zantor::fc14 {

// A piece of sound data in the file: a sample slot's, a waveform's or a pack entry's.
struct SoundRecord {
    std::uint64_t offset;        // of its first byte in the file; may lie past the file's end
    std::uint16_t length;        // words
    std::uint16_t repeatStart;   // bytes from offset
    std::uint16_t repeatLength;  // words
};

// The ten sample slots in order. Each slot begins where the one before it ends: at
// sampleOffset + the sum of (2 x length + 2) over the slots before it.
std::array<SoundRecord, kSampleSlots> ReadSampleSlots(std::span<const std::uint8_t> image);

// The eighty waveforms in order, at waveOffset + the sum of 2 x waveLength over the waveforms
// before each one; a waveform repeats whole (repeat start 0, repeat length its length).
std::array<SoundRecord, kWaveforms> ReadWaveforms(std::span<const std::uint8_t> image);

// Entry `entry` (0..19) of the sample pack whose "SSMP" begins at `pack`: its data offset is
// counted from pack offset 324.
SoundRecord ReadPackEntry(std::span<const std::uint8_t> image, std::uint64_t pack,
                          std::size_t entry);

// The whole sequence rows that play: sequenceLength / 13, at most 5041.
std::uint32_t ReadPlayedRows(std::span<const std::uint8_t> image);

// Ticks per row at the start: row 0's speed byte, 0 there meaning 3.
std::uint8_t ReadInitialSpeed(std::span<const std::uint8_t> image);

// The bytes a sample slot takes: its sound data and the 2 bytes after it that belong to no
// slot, so an empty slot still takes two.
constexpr std::uint64_t SlotBytes(const SoundRecord& slot) {
    return 2 * static_cast<std::uint64_t>(slot.length) + 2;
}

// True when a repeat part lies inside its sound: it ends no later than the sound does
// (repeatStart + 2 x repeatLength <= 2 x length, in bytes). The one word at byte 0 is inside any
// sound, an empty one included: a repeat of one word or less is how a sound that plays once is
// written (the channel plays that word once more on each tick and stops), and the word of an
// empty slot is the 2 bytes after it, which the slot takes.
constexpr bool RepeatLiesInside(const SoundRecord& sound) {
    if (sound.repeatStart == 0 && sound.repeatLength == 1) {
        return true;
    }
    return sound.repeatStart + 2 * static_cast<std::uint64_t>(sound.repeatLength) <=
           2 * static_cast<std::uint64_t>(sound.length);
}

}  // namespace zantor::fc14
