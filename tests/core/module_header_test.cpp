// The one reader of the header's records: where the slots, waveforms and pack entries lie, the
// rows that play and the starting speed, for whole files and for files cut short.
#include "replay/module_header.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "builder/module_builder.h"

using namespace zantor;

namespace {

using fc14::SoundRecord;
using fc14build::PutBigEndian;
using Bytes = std::vector<std::uint8_t>;

// Packs the four fields into a tuple so that one EXPECT_EQ compares them all. make_tuple copies
// the values, so the result stays valid when the record was only a temporary, as with
// Fields(fc14::ReadPackEntry(...)).
auto Fields(const SoundRecord& sound) {
    return std::make_tuple(sound.offset, sound.length, sound.repeatStart, sound.repeatLength);
}

// Fields that a test does not write read 0. No magic is written either: the readers tested here do
// not ask for it.
Bytes Header() {
    return Bytes(fc14::kMinimumImageSize, 0);
}

// A descriptor is three 16-bit numbers in a row. Length and repeat length count words, while
// repeat start counts bytes, so 100, 20, 40 means 200 bytes with an 80-byte repeat from byte 20.
void PutSlot(Bytes& bytes, std::size_t slot, std::uint16_t length, std::uint16_t repeatStart,
             std::uint16_t repeatLength) {
    const std::size_t descriptor = fc14::kSampleInfoField + fc14::kSampleDescriptorSize * slot;
    PutBigEndian(bytes, descriptor, 2, length);
    PutBigEndian(bytes, descriptor + 2, 2, repeatStart);
    PutBigEndian(bytes, descriptor + 4, 2, repeatLength);
}

TEST(ModuleHeader, EachSlotBeginsAfterTheSoundAndTheTwoSkippedBytesOfTheOnesBefore) {
    Bytes bytes = Header();
    PutBigEndian(bytes, fc14::kSampleOffsetField, 4, 1000);
    PutSlot(bytes, 0, 100, 20, 40);
    PutSlot(bytes, 1, 0, 0, 1);
    PutSlot(bytes, 2, 50, 0, 50);
    PutSlot(bytes, 9, 65535, 65535, 65535);
    // A slot takes twice its length plus 2 bytes: 1000 + 200 + 2 = 1202, an empty slot 1 moves on
    // to 1204, and 100 + 2 more give 1306. The unwritten slots 3 to 8 add 2 each, which puts slot
    // 9 at 1318.
    const SoundRecord expected[] = {
        {1000, 100, 20, 40}, {1202, 0, 0, 1},
        {1204, 50, 0, 50},   {1306, 0, 0, 0},
        {1308, 0, 0, 0},     {1310, 0, 0, 0},
        {1312, 0, 0, 0},     {1314, 0, 0, 0},
        {1316, 0, 0, 0},     {1318, 65535, 65535, 65535},
    };
    const auto slots = fc14::ReadSampleSlots(bytes);
    for (std::size_t i = 0; i < fc14::kSampleSlots; ++i) {
        EXPECT_EQ(Fields(slots[i]), Fields(expected[i])) << "slot " << i;
    }
    // 2 * 65535 + 2, a size that no longer fits in 16 bits.
    EXPECT_EQ(fc14::SlotBytes(slots[9]), 131072u);
    EXPECT_EQ(fc14::SlotBytes(slots[1]), 2u);  // an empty slot still takes its two bytes

    // Offsets near the top of the 32-bit range go on growing instead of wrapping.
    PutBigEndian(bytes, fc14::kSampleOffsetField, 4, 0xFFFFFFFF);
    // 318 is what slots 0 to 8 take together: 202 + 2 + 102 + 6 * 2.
    EXPECT_EQ(fc14::ReadSampleSlots(bytes)[9].offset, 0xFFFFFFFFull + 318);
}

// A waveform's length is a single byte counting words, and nothing is skipped between two
// waveforms, unlike the sample slots.
TEST(ModuleHeader, WaveformsFollowOneAnotherWithoutAGapAndRepeatWhole) {
    Bytes bytes = Header();
    PutBigEndian(bytes, fc14::kWaveOffsetField, 4, 5000);
    bytes[fc14::kWaveLengthField + 0] = 16;
    bytes[fc14::kWaveLengthField + 2] = 255;
    bytes[fc14::kWaveLengthField + 79] = 8;
    const auto waveforms = fc14::ReadWaveforms(bytes);
    struct WaveCase {
        std::size_t waveform;
        SoundRecord expected;
    };
    // 16 words are 32 bytes, so waveform 1 begins at 5032. It is empty, so waveform 2 begins there
    // too, and its 510 bytes put all the later ones at 5542, up to the last, 79.
    const WaveCase cases[] = {
        {0, {5000, 16, 0, 16}},   {1, {5032, 0, 0, 0}},  // a waveform of length 0 takes no bytes
        {2, {5032, 255, 0, 255}}, {3, {5542, 0, 0, 0}}, {79, {5542, 8, 0, 8}},
    };
    for (const WaveCase& c : cases) {
        EXPECT_EQ(Fields(waveforms[c.waveform]), Fields(c.expected)) << "waveform " << c.waveform;
    }
}

TEST(ModuleHeader, PackEntriesCountTheirDataFromByte324OfThePack) {
    constexpr std::size_t kPack = 10;
    // The image ends where the pack's sound data would begin, so the offsets expected below lie at
    // its end or beyond. Reading an entry does not check that its sound is there.
    Bytes bytes(kPack + fc14::kPackDataOffset, 0);
    const auto putEntry = [&](std::size_t k, std::uint32_t dataOffset, std::uint16_t length,
                              std::uint16_t repeatStart, std::uint16_t repeatLength) {
        const std::size_t record = kPack + 4 + fc14::kPackEntrySize * k;
        PutBigEndian(bytes, record, 4, dataOffset);
        PutBigEndian(bytes, record + 4, 2, length);
        PutBigEndian(bytes, record + 6, 2, repeatStart);
        PutBigEndian(bytes, record + 8, 2, repeatLength);
        PutBigEndian(bytes, record + 10, 4, 0xFFFFFFFF);  // not read
    };
    putEntry(0, 0, 16, 4, 8);
    putEntry(1, 32, 24, 16, 1);
    putEntry(19, 0xFFFFFFFF, 65535, 2, 3);
    struct EntryCase {
        std::uint64_t pack;
        std::size_t entry;
        SoundRecord expected;
    };
    // Entry 2 was left at zero, so it is an empty sound at the start of the data. Entry 19 needs a
    // 64-bit sum: its data offset alone fills 32 bits.
    const EntryCase cases[] = {
        {kPack, 0, {kPack + 324, 16, 4, 8}},
        {kPack, 1, {kPack + 324 + 32, 24, 16, 1}},
        {kPack, 2, {kPack + 324, 0, 0, 0}},
        {kPack, 19, {kPack + 324 + 0xFFFFFFFFull, 65535, 2, 3}},
        {bytes.size() + 100, 5, {bytes.size() + 100 + 324, 0, 0, 0}},  // wholly past the end
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(Fields(fc14::ReadPackEntry(bytes, c.pack, c.entry)), Fields(c.expected))
            << "pack at " << c.pack << ", entry " << c.entry;
    }
    // A pack cut off inside entry 0's repeat start: the bytes past the end read 0.
    const Bytes cut = {'S', 'S', 'M', 'P', 0, 0, 0, 8, 0x00, 0x10, 0x12};
    // Bytes 4 to 7 give the data offset 8, bytes 8 and 9 the length 0x0010. Byte 10 is the high
    // half of the repeat start, hence 0x1200 and not 0x12.
    EXPECT_EQ(Fields(fc14::ReadPackEntry(cut, 0, 0)), Fields({324 + 8, 16, 0x1200, 0}));
}

// A row is 13 bytes and a remainder is dropped: 27 / 13 gives 2. The image keeps its minimum size
// throughout, so the count comes from the length field alone and not from the rows that the bytes
// really hold.
TEST(ModuleHeader, PlayedRowsAreTheWholeRowsUpTo5041) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0},  {12, 0},           {13, 1},           {27, 2},
        {40, 3}, {5041 * 13, 5041}, {5042 * 13, 5041}, {0xFFFFFFFF, 5041},
    };
    Bytes bytes = Header();
    for (const auto& [length, rows] : cases) {
        PutBigEndian(bytes, fc14::kSequenceLengthField, 4, length);
        EXPECT_EQ(fc14::ReadPlayedRows(bytes), rows) << "sequence length " << length;
    }
    EXPECT_EQ(fc14::ReadPlayedRows(Bytes{'F', 'C', '1', '4', 0, 0}), 0u);  // cut in the field
}

TEST(ModuleHeader, InitialSpeedIsRow0sSpeedByteWith0MeaningThree) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0, 3}, {1, 1}, {6, 6}, {255, 255}};
    Bytes bytes = Header();
    for (const auto& [speedByte, speed] : cases) {
        bytes[fc14::kHeaderSize + fc14::kSpeedInRow] = speedByte;
        EXPECT_EQ(fc14::ReadInitialSpeed(bytes), speed) << "speed byte " << int{speedByte};
    }
    // A missing byte reads 0, and 0 means 3, so the cut needs no rule of its own.
    bytes.resize(fc14::kHeaderSize + fc14::kSpeedInRow);  // the speed byte is cut off
    EXPECT_EQ(fc14::ReadInitialSpeed(bytes), 3);
}

// The repeat start in bytes plus twice the repeat length must not exceed twice the sound's length.
// The one exception is start 0 with length 1, which passes even for an empty sound.
TEST(ModuleHeader, ARepeatPartLiesInsideWhenItEndsWithItsSoundOrIsTheOneWordAtByte0) {
    struct RepeatCase {
        std::uint16_t length, repeatStart, repeatLength;
        bool inside;
    };
    // For 32 words the limit is byte 64: 2 + 2 * 31 just reaches it, and a start of 65 fails even
    // with nothing to repeat. In the 65535-word case with start 65535, the part ends at 131071,
    // one byte past 131070.
    const RepeatCase cases[] = {
        {32, 0, 32, true},
        {32, 2, 31, true},
        {32, 2, 32, false},  // ends at byte 64, 66
        {16, 20, 16, false},
        {32, 64, 0, true},
        {32, 65, 0, false},
        {0, 0, 0, true},
        {0, 0, 1, true},  // an empty sound that plays once
        {0, 1, 0, false},
        {0, 4, 1, false},
        {0, 0, 2, false},
        {65535, 0, 65535, true},
        {65535, 65535, 32768, false},  // the sums do not wrap at 16 bits
        {1, 0xFFFF, 0xFFFF, false},
    };
    for (const RepeatCase& c : cases) {
        EXPECT_EQ(fc14::RepeatLiesInside({0, c.length, c.repeatStart, c.repeatLength}), c.inside)
            << c.length << " words, repeat from byte " << c.repeatStart << " for " << c.repeatLength
            << " words";
    }
}

TEST(ModuleHeader, AHeaderCutShortReadsZeroPastItsEnd) {
    Bytes bytes = Header();
    PutBigEndian(bytes, fc14::kSampleOffsetField, 4, 0x01020304);
    PutBigEndian(bytes, fc14::kWaveOffsetField, 4, 0x0A0B0C0D);
    PutSlot(bytes, 0, 0x1234, 0x5678, 0x9ABC);
    // This length lies beyond the cut made next, so it must not show: waveform 0 is expected with
    // length 0. The two offset fields lie before the cut and survive.
    bytes[fc14::kWaveLengthField] = 7;
    bytes.resize(fc14::kSampleInfoField + 3);  // slot 0's repeat start loses its low byte
    const auto slots = fc14::ReadSampleSlots(bytes);
    EXPECT_EQ(Fields(slots[0]), Fields({0x01020304, 0x1234, 0x5600, 0}));
    // Slot 0's length was read whole, so slot 1 is still placed behind it although its own
    // descriptor is gone.
    EXPECT_EQ(slots[1].offset, 0x01020304u + 2 * 0x1234 + 2);
    const auto waveforms = fc14::ReadWaveforms(bytes);
    EXPECT_EQ(Fields(waveforms[0]), Fields({0x0A0B0C0D, 0, 0, 0}));
    EXPECT_EQ(waveforms[79].offset, 0x0A0B0C0Du);
}

}  // namespace
