// The builder's images must be laid out as the module format says, or every test built on
// them proves nothing: these checks read the bytes back with the replayer's own reader.
#include "builder/module_builder.h"

#include <gtest/gtest.h>

#include "replay/module_format.h"

using namespace zantor;

namespace {

using namespace fc14build;

std::uint32_t Field(const BuiltModule& module, std::size_t offset, int width) {
    return fc14::ReadBigEndian(module.bytes, offset, width);
}

// The parts most of these tests share, chosen to reach the edge cases: negative transposes, a row
// with only its patterns given, an empty pattern, an odd sample, and an empty slot between two
// filled ones. The numbers expected below follow from these sizes, so a change here moves them.
ModuleParts TwoRowParts() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {1, 2, 3, 4},
                       .transpose = {-1, 2, 0, 0},
                       .soundTranspose = {0, 0, -3, 5},
                       .speed = 6},
                      {.pattern = {5, 5, 5, 5}}};
    parts.patterns = {{{0x18, 0x81}, {fc14::kPatternEnd, 0}}, {}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    parts.volumeSequences = {{.speed = 2,
                              .freqSeq = 7,
                              .vibSpeed = 3,
                              .vibDepth = 4,
                              .vibDelay = 5,
                              .data = {64, 0xE1}}};
    parts.samples[0] = {.data = {1, 2, 3}, .repeatStart = 2, .repeatLength = 1};
    parts.samples[2] = {.data = Constant(8, 9), .repeatStart = 4, .repeatLength = 2};
    parts.waveforms[0] = Square(2, 64);
    parts.waveforms[1] = {7, 7};
    return parts;
}

TEST(ModuleBuilder, HeaderPointsAtEveryArea) {
    const BuiltModule module = BuildModule(TwoRowParts());
    const ModuleLayout& at = module.layout;
    EXPECT_TRUE(fc14::HasMagic(module.bytes, 0, fc14::kModuleMagic));
    // Two rows of 13 bytes; the nine zeros after them are not counted.
    EXPECT_EQ(Field(module, fc14::kSequenceLengthField, 4), 26u);
    EXPECT_EQ(at.sequence, 180u);
    EXPECT_EQ(at.patterns, 180u + 26 + 9);
    EXPECT_EQ(Field(module, fc14::kPatternOffsetField, 4), at.patterns);
    // The second pattern has no rows and still takes its 64 bytes.
    EXPECT_EQ(at.freqSequences, at.patterns + 2 * 64);
    EXPECT_EQ(Field(module, fc14::kFreqSeqOffsetField, 4), at.freqSequences);
    EXPECT_EQ(at.volumeSequences, at.freqSequences + 64);
    EXPECT_EQ(Field(module, fc14::kVolSeqOffsetField, 4), at.volumeSequences);
    EXPECT_EQ(at.samples, at.volumeSequences + 64);
    EXPECT_EQ(Field(module, fc14::kSampleOffsetField, 4), at.samples);
    EXPECT_EQ(Field(module, fc14::kWaveOffsetField, 4), at.waveforms);
    // Waveform 0 takes 4 bytes and waveform 1 takes 2; the 78 empty ones add nothing, not even a
    // gap as sample slots have.
    EXPECT_EQ(module.bytes.size(), at.waveforms + 4 + 2u);
}

TEST(ModuleBuilder, SequenceRowsHoldTheirThirteenBytesAndZerosFollow) {
    const BuiltModule module = BuildModule(TwoRowParts());
    const std::vector<std::uint8_t> row0(module.bytes.begin() + 180, module.bytes.begin() + 193);
    // Pattern, transpose and sound transpose for each voice in turn, then the speed: 0xFF is the
    // transpose -1 of the first voice, 0xFD the sound transpose -3 of the third.
    EXPECT_EQ(row0, (std::vector<std::uint8_t>{1, 0xFF, 0, 2, 2, 0, 3, 0, 0xFD, 4, 0, 5, 6}));
    // The rows end at 180 + 26 = 206 and the patterns begin at 215.
    for (std::size_t i = 206; i < 215; ++i) {
        EXPECT_EQ(module.bytes[i], 0) << "byte " << i;
    }
}

TEST(ModuleBuilder, BlocksAreSixtyFourBytesZeroFilled) {
    const BuiltModule module = BuildModule(TwoRowParts());
    const ModuleLayout& at = module.layout;
    EXPECT_EQ(module.bytes[at.patterns + 0], 0x18);
    EXPECT_EQ(module.bytes[at.patterns + 1], 0x81);
    EXPECT_EQ(module.bytes[at.patterns + 2], fc14::kPatternEnd);
    EXPECT_EQ(module.bytes[at.patterns + 63], 0);
    EXPECT_EQ(module.bytes[at.freqSequences + 1], 10);
    // Seven bytes: the five header bytes in file order and the two of data that follow at once.
    const std::vector<std::uint8_t> header(module.bytes.begin() + at.volumeSequences,
                                           module.bytes.begin() + at.volumeSequences + 7);
    EXPECT_EQ(header, (std::vector<std::uint8_t>{2, 7, 3, 4, 5, 64, 0xE1}));
}

TEST(ModuleBuilder, SlotsSkipTwoBytesAndOddDataIsPadded) {
    const BuiltModule module = BuildModule(TwoRowParts());
    const ModuleLayout& at = module.layout;
    // Slot 0: 3 bytes padded to 2 words, then 2 skipped bytes; slot 1 empty takes just 2.
    EXPECT_EQ(Field(module, fc14::kSampleInfoField, 2), 2u);
    // A descriptor is 6 bytes: length in words, repeat start in bytes, repeat length in words.
    // Slot 2's therefore begins at 12.
    EXPECT_EQ(Field(module, fc14::kSampleInfoField + 2, 2), 2u);
    EXPECT_EQ(Field(module, fc14::kSampleInfoField + 4, 2), 1u);
    EXPECT_EQ(at.sampleData[1], at.samples + 6);
    EXPECT_EQ(at.sampleData[2], at.samples + 8);
    EXPECT_EQ(Field(module, fc14::kSampleInfoField + 12, 2), 4u);
    EXPECT_EQ(Field(module, fc14::kSampleInfoField + 16, 2), 2u);
    // Slots 0 and 1 take 6 + 2 bytes, slot 2 its 8 and the 2 skipped, and the seven empty slots 2
    // each, 32 in all.
    EXPECT_EQ(at.waveforms, at.samples + 8 + 8 + 2 + 7 * 2);
    EXPECT_EQ(module.bytes[fc14::kWaveLengthField], 2);
    EXPECT_EQ(module.bytes[fc14::kWaveLengthField + 1], 1);
    EXPECT_EQ(at.waveformData[1], at.waveforms + 4);
    EXPECT_EQ(module.bytes[at.waveformData[0]], 64);
    // The low half of Square(2, 64) starts after two bytes; 0xC0 is -64 as a signed byte.
    EXPECT_EQ(module.bytes[at.waveformData[0] + 2], 0xC0);
}

TEST(ModuleBuilder, PackEntriesFollowOneAnother) {
    const std::vector<std::uint8_t> pack = BuildSamplePack(
        {{.data = Constant(5, 1)}, {.data = {2, 2}, .repeatStart = 0, .repeatLength = 1}});
    ASSERT_TRUE(fc14::HasMagic(pack, 0, fc14::kPackMagic));
    // The sound data starts at 324; 5 bytes are padded to 6, and 2 need no padding.
    EXPECT_EQ(pack.size(), 324u + 6 + 2);
    EXPECT_EQ(fc14::ReadBigEndian(pack, 4, 4), 0u);
    EXPECT_EQ(fc14::ReadBigEndian(pack, 8, 2), 3u);
    EXPECT_EQ(fc14::ReadBigEndian(pack, 12, 2), 1u);
    // Records are 16 bytes from offset 4 on, so entry 1 has its record at 20 and entry 2 at 36.
    // Entry 1's sound lies 6 bytes into the data, after the padded first entry.
    EXPECT_EQ(fc14::ReadBigEndian(pack, 20, 4), 6u);
    EXPECT_EQ(fc14::ReadBigEndian(pack, 24, 2), 1u);
    EXPECT_EQ(fc14::ReadBigEndian(pack, 36, 4), 0u);  // entry 2 was not given
    EXPECT_EQ(pack[324 + 6], 2);
}

TEST(ModuleBuilder, PutBigEndianWritesMostSignificantFirst) {
    std::vector<std::uint8_t> bytes(6, 0);
    PutBigEndian(bytes, 1, 4, 0x01020304);
    // The write ends exactly at the last byte, which is still allowed, and keeps only the low
    // eight bits of 0x1FF.
    PutBigEndian(bytes, 5, 1, 0x1FF);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 0xFF}));
}

}  // namespace
