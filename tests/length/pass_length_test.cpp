// The pass length from the sequencer alone must be the full replay's, tick for tick and flag for
// flag: on modules built to hit each rule of the sequencer, on thousands of pseudo-random ones,
// on every file of the hostile corpus and on the demo tune.
#include "length/pass_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "builder/module_builder.h"
#include "builder/random_tune.h"
#include "hostile/broken_modules.h"
#include "replay/module_format.h"
#include "replay/module_image.h"
#include "replayed_passes.h"

using namespace zantor;

namespace zantor {

bool operator==(const PassLength& a, const PassLength& b) {
    return a.ticks == b.ticks && a.complete == b.complete;
}

void PrintTo(const PassLength& length, std::ostream* out) {
    *out << "{" << length.ticks << " ticks, " << (length.complete ? "complete" : "cut") << "}";
}

}  // namespace zantor

namespace {

using fc14build::BuildModule;
using fc14build::BuiltModule;
using fc14build::ModuleParts;
using fc14build::Pattern;
using fc14build::RandomTune;
using fc14build::SequenceRow;
using fc14length::ReplayedPasses;
using zantor::MeasurePasses;
using zantor::PassLength;
using Bytes = std::vector<std::uint8_t>;
using namespace zantor::fc14;

constexpr std::uint32_t kHour = 3600 * 50;
constexpr std::array<std::uint32_t, 4> kPassCounts = {0, 1, 2, 7};

// Empty rows up to `row`, which holds the end mark.
Pattern EndingAt(std::size_t row) {
    Pattern pattern(row + 1);
    pattern[row].note = kPatternEnd;
    return pattern;
}

// Every voice plays the one pattern in every row, at the speed of row 0.
ModuleParts AllVoices(std::size_t rows, std::uint8_t speed, Pattern pattern) {
    ModuleParts parts;
    parts.sequence.assign(rows, SequenceRow{});
    parts.sequence[0].speed = speed;
    parts.patterns = {std::move(pattern)};
    return parts;
}

// Notes need a sound: volume sequence 0 plays waveform 0 at full volume.
ModuleParts WithSound(ModuleParts parts) {
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {64, kCmdEnd}}};
    parts.freqSequences = {{kCmdInstrumentStart, 10, 0x00, kCmdEnd}};
    parts.waveforms[0] = fc14build::Square(16, 64);
    return parts;
}

std::size_t RowByte(std::size_t row, std::size_t byte) {
    return kHeaderSize + kRowSize * row + byte;
}

// A module that hits one rule of the sequencer, and one byte that the rule decides about: the
// proof that the case hits its rule is that changing the byte changes one pass's length, or
// leaves it where the rule says that the byte is not read.
struct RuleCase {
    std::string name;
    Bytes bytes;
    std::size_t ruleByte;
    std::uint8_t otherValue;
    bool lengthChanges;
    bool onePassCompletes = true;
};

void PrintTo(const RuleCase& rule, std::ostream* out) {
    *out << rule.name;
}

RuleCase PatternWithoutEndMark() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 3}, {.pattern = {0, 1, 1, 1}}};
    parts.patterns = {{}, EndingAt(3)};
    const BuiltModule module = BuildModule(parts);
    return {"a pattern without an end mark plays 32 rows", module.bytes,
            module.layout.patterns + 2 * 20, kPatternEnd, true};
}

RuleCase EndMarkInRow0OfTheStartPattern() {
    const BuiltModule module = BuildModule(AllVoices(1, 3, EndingAt(0)));
    return {"an end mark in row 0 ends a pattern of row 0 at the first row step", module.bytes,
            module.layout.patterns, 0x00, true};
}

RuleCase EndMarkInRow0OfAnEnteredPattern() {
    Pattern entered = EndingAt(7);
    entered[0].note = kPatternEnd;
    ModuleParts parts;
    parts.sequence = {{.pattern = {1, 1, 1, 1}, .speed = 2}, {.pattern = {0, 0, 0, 0}}};
    parts.patterns = {entered, EndingAt(2)};
    const BuiltModule module = BuildModule(WithSound(parts));
    return {"an end mark in row 0 of a pattern just entered is played", module.bytes,
            module.layout.patterns, 0x00, false};
}

RuleCase NoteC9IsNotAnEnd() {
    Pattern pattern = EndingAt(9);
    pattern[3].note = 0xC9;
    const BuiltModule module = BuildModule(WithSound(AllVoices(1, 2, pattern)));
    return {"0xC9 is a note, not an end mark", module.bytes, module.layout.patterns + 2 * 3,
            kPatternEnd, true};
}

// Speeds 2, 5 and 7 in rows 0 to 2, every pattern ending after one row.
Bytes ThreeSpeeds(std::uint8_t row2Speed) {
    ModuleParts parts = AllVoices(3, 2, EndingAt(1));
    parts.sequence[1].speed = 5;
    parts.sequence[2].speed = row2Speed;
    return BuildModule(parts).bytes;
}

RuleCase Voice0SetsTheSpeedOfTheRowItEnters() {
    return {"voice 0's counting advance sets the speed of the row it enters", ThreeSpeeds(7),
            RowByte(2, kSpeedInRow), 9, true};
}

RuleCase Row1SpeedIsNotReadOnTheFirstEntry() {
    return {"the first entry into row 1 does not read its speed", ThreeSpeeds(7),
            RowByte(1, kSpeedInRow), 9, false};
}

RuleCase SpeedZeroInALaterRow() {
    return {"a speed of 0 in a later row keeps the speed", ThreeSpeeds(0), RowByte(2, kSpeedInRow),
            7, true};
}

// Voice 0 plays 32 rows to a pattern while voices 1 to 3 end theirs after one row, so the
// counting advances fall to every voice in turn; each row's bytes 2, 5 and 8, which voices 1,
// 2 and 3 read for the speed when they enter the row before, and the 9 bytes after the last
// row give speeds of 1 to 4.
Bytes SpeedsFromTheNextRow() {
    constexpr std::size_t kRows = 3;
    ModuleParts parts;
    for (std::size_t row = 0; row < kRows; ++row) {
        const auto r = static_cast<std::int8_t>(row);
        parts.sequence.push_back(
            {.pattern = {0, 1, 1, 1},
             .soundTranspose = {static_cast<std::int8_t>(1 + r), static_cast<std::int8_t>(4 - r),
                                static_cast<std::int8_t>(2 + r), 0},
             .speed = row == 0 ? std::uint8_t{1} : std::uint8_t{0}});
    }
    parts.patterns = {{}, EndingAt(1)};
    Bytes bytes = BuildModule(parts).bytes;
    bytes[RowByte(kRows, 2)] = 3;
    bytes[RowByte(kRows, 5)] = 1;
    bytes[RowByte(kRows, 8)] = 4;
    return bytes;
}

RuleCase Voice1ReadsByte2OfTheNextRow() {
    return {"voice 1's counting advance reads byte 2 of the next row", SpeedsFromTheNextRow(),
            RowByte(1, 2), 7, true};
}

RuleCase Voice2ReadsByte5OfTheNextRow() {
    return {"voice 2's counting advance reads byte 5 of the next row", SpeedsFromTheNextRow(),
            RowByte(1, 5), 7, true};
}

RuleCase Voice3ReadsByte8OfTheNextRow() {
    return {"voice 3's counting advance reads byte 8 of the next row", SpeedsFromTheNextRow(),
            RowByte(2, 8), 7, true};
}

RuleCase SpeedReadPastTheLastRow() {
    return {"a counting advance into the last row reads a speed past the sequence",
            SpeedsFromTheNextRow(), RowByte(3, 5), 7, true};
}

RuleCase SingleRowSequence() {
    const BuiltModule module = BuildModule(AllVoices(1, 3, EndingAt(2)));
    return {"a sequence of one row loops at every pattern end", module.bytes,
            kSequenceLengthField + 3, 2 * kRowSize, true};
}

RuleCase RowsBeyond5041() {
    ModuleParts parts = AllVoices(kMaxRows + 1, 1, EndingAt(1));
    parts.patterns.push_back({});
    const BuiltModule module = BuildModule(parts);
    return {"rows beyond 5041 never play", module.bytes, RowByte(kMaxRows, 0), 1, false};
}

RuleCase PatternOutsideTheFile() {
    ModuleParts parts = AllVoices(2, 2, EndingAt(1));
    parts.sequence[0].pattern[1] = 200;
    const BuiltModule module = BuildModule(parts);
    return {"a pattern outside the file reads as 32 empty rows", module.bytes, RowByte(0, 3), 0,
            true};
}

RuleCase PatternAreaOutsideTheFile() {
    const BuiltModule module = BuildModule(AllVoices(2, 2, EndingAt(1)));
    Bytes bytes = module.bytes;
    bytes[kPatternOffsetField] = 0x01;  // 16 MiB further on
    return {"a pattern area outside the file has no end marks", bytes, kPatternOffsetField, 0,
            true};
}

RuleCase OneHourCap() {
    ModuleParts parts = AllVoices(23, 255, {});
    for (SequenceRow& row : parts.sequence) {
        row.speed = 255;
    }
    return {"the hour cap cuts a pass of 23 rows at 255 ticks a row",
            BuildModule(parts).bytes,
            RowByte(0, kSpeedInRow),
            1,
            true,
            false};
}

std::vector<RuleCase> RuleCases() {
    return {PatternWithoutEndMark(),
            EndMarkInRow0OfTheStartPattern(),
            EndMarkInRow0OfAnEnteredPattern(),
            NoteC9IsNotAnEnd(),
            Voice0SetsTheSpeedOfTheRowItEnters(),
            Row1SpeedIsNotReadOnTheFirstEntry(),
            SpeedZeroInALaterRow(),
            Voice1ReadsByte2OfTheNextRow(),
            Voice2ReadsByte5OfTheNextRow(),
            Voice3ReadsByte8OfTheNextRow(),
            SpeedReadPastTheLastRow(),
            SingleRowSequence(),
            RowsBeyond5041(),
            PatternOutsideTheFile(),
            PatternAreaOutsideTheFile(),
            OneHourCap()};
}

// The sequencer-only length equals the replay's for every pass count, and the cap is exact: the
// passes fit in a cap of their own length and not in one tick less.
void ExpectSameAsReplay(std::span<const std::uint8_t> image, std::uint32_t capTicks) {
    for (const std::uint32_t passes : kPassCounts) {
        const PassLength measured = MeasurePasses(image, passes, capTicks);
        ASSERT_EQ(measured, ReplayedPasses(image, passes, capTicks)) << passes << " passes";
        if (measured.complete && measured.ticks > 0) {
            EXPECT_EQ(MeasurePasses(image, passes, measured.ticks), measured);
            EXPECT_EQ(MeasurePasses(image, passes, measured.ticks - 1),
                      (PassLength{measured.ticks - 1, false}));
        }
    }
}

std::string CaseName(const testing::TestParamInfo<RuleCase>& info) {
    std::string name;
    for (const char c : info.param.name) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class SequencerRule : public testing::TestWithParam<RuleCase> {};

TEST_P(SequencerRule, PassLengthIsTheReplays) {
    const RuleCase& rule = GetParam();
    ExpectSameAsReplay(rule.bytes, kHour);
    const PassLength onePass = MeasurePasses(rule.bytes, 1, kHour);
    EXPECT_EQ(onePass.complete, rule.onePassCompletes);

    Bytes changed = rule.bytes;
    ASSERT_LT(rule.ruleByte, changed.size());
    ASSERT_NE(changed[rule.ruleByte], rule.otherValue);
    changed[rule.ruleByte] = rule.otherValue;
    const PassLength changedPass = MeasurePasses(changed, 1, kHour);
    EXPECT_EQ(changedPass, ReplayedPasses(changed, 1, kHour));
    EXPECT_EQ(changedPass == onePass, !rule.lengthChanges)
        << "one pass lasts " << onePass.ticks << " ticks, and " << changedPass.ticks
        << " with byte " << rule.ruleByte << " changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, SequencerRule, testing::ValuesIn(RuleCases()), CaseName);

TEST(PassLength, ModulesThatDoNotStartHaveNoLength) {
    const Bytes module = BuildModule(AllVoices(1, 3, EndingAt(1))).bytes;
    Bytes noMagic = module;
    noMagic[0] = 'X';
    const Bytes tooShort(module.begin(), module.begin() + kMinimumImageSize - 1);
    Bytes noWholeRow = module;
    fc14build::PutBigEndian(noWholeRow, kSequenceLengthField, 4, kRowSize - 1);
    for (const Bytes& bytes : {noMagic, tooShort, noWholeRow}) {
        for (const std::uint32_t passes : kPassCounts) {
            EXPECT_EQ(MeasurePasses(bytes, passes, kHour), (PassLength{0, false}));
            EXPECT_EQ(ReplayedPasses(bytes, passes, kHour), (PassLength{0, false}));
        }
    }
}

// Random bytes after a valid header, mostly small numbers, end marks and 0xC9, so that
// patterns end and speeds stay short; the sequence may run past the end of the file.
Bytes RandomBytes(std::mt19937& random) {
    const auto upTo = [&random](std::uint32_t most) {
        return std::uniform_int_distribution<std::uint32_t>(0, most)(random);
    };
    constexpr std::array<std::uint8_t, 12> kAlphabet = {
        0, 0, 0, 0, 1, 2, 3, 4, kPatternEnd, kPatternEnd, 0xC9, kCmdEnd};
    Bytes bytes(kMinimumImageSize + upTo(1200));
    for (std::uint8_t& byte : bytes) {
        byte = upTo(15) == 0 ? static_cast<std::uint8_t>(upTo(255)) : kAlphabet[upTo(11)];
    }
    std::copy(std::begin(kModuleMagic), std::end(kModuleMagic), bytes.begin());
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const std::uint32_t rows = 1 + upTo(7);
    fc14build::PutBigEndian(bytes, kSequenceLengthField, 4, kRowSize * rows + upTo(12));
    // End marks and 0xC9 read as speeds of 73 and 201: most rows get small speeds instead, in
    // row 0 and in every byte that a counting advance may read.
    for (std::uint32_t row = 0; row <= rows; ++row) {
        for (const std::size_t byte :
             {std::size_t{2}, std::size_t{5}, std::size_t{8}, kSpeedInRow}) {
            const std::size_t at = RowByte(row, byte);
            if (at < bytes.size() && upTo(4) != 0) {
                bytes[at] = static_cast<std::uint8_t>(upTo(4));
            }
        }
    }
    fc14build::PutBigEndian(bytes, kPatternOffsetField, 4,
                            upTo(8) == 0 ? size + upTo(1000) : upTo(size));
    fc14build::PutBigEndian(bytes, kFreqSeqOffsetField, 4, upTo(size));
    fc14build::PutBigEndian(bytes, kVolSeqOffsetField, 4, upTo(size));
    return bytes;
}

// A cap that some of the random tunes reach, so that the cut is held against the replay too.
constexpr std::uint32_t kRandomCap = 3000;

TEST(PassLength, RandomTunesFromTheBuilderMatchTheReplay) {
    std::mt19937 random(1402);
    for (int n = 0; n < 2000; ++n) {
        const Bytes bytes = BuildModule(RandomTune(random)).bytes;
        const std::uint32_t passes = 1 + random() % 3;
        ASSERT_EQ(MeasurePasses(bytes, passes, kRandomCap),
                  ReplayedPasses(bytes, passes, kRandomCap))
            << "tune " << n << ", " << passes << " passes";
    }
}

TEST(PassLength, RandomBytesAfterAHeaderMatchTheReplay) {
    std::mt19937 random(1403);
    for (int n = 0; n < 2000; ++n) {
        const Bytes bytes = RandomBytes(random);
        const std::uint32_t passes = 1 + random() % 3;
        ASSERT_EQ(MeasurePasses(bytes, passes, kRandomCap),
                  ReplayedPasses(bytes, passes, kRandomCap))
            << "module " << n << ", " << passes << " passes";
    }
}

std::vector<fc14hostile::CorpusModule> CorpusModules() {
    std::vector<fc14hostile::CorpusModule> modules = fc14hostile::BrokenModules();
    for (fc14hostile::CorpusModule& seed : fc14hostile::SeedModules()) {
        modules.push_back(std::move(seed));
    }
    return modules;
}

// The heaviest files, whose every tick makes the most jumps a tick may, are replayed only for
// the few ticks that the corpus gives them: an hour of them takes the replay minutes. Their
// passes last longer than an hour (at least 23 rows of 32 at 255 ticks, or 5041 rows of 32 at
// 3), which the sequencer-only measurement must say.
TEST(PassLength, HostileCorpusMatchesTheReplay) {
    for (const fc14hostile::CorpusModule& module : CorpusModules()) {
        SCOPED_TRACE(module.name);
        if (module.ticksToPlay != 0) {
            ExpectSameAsReplay(module.bytes, module.ticksToPlay);
            EXPECT_EQ(MeasurePasses(module.bytes, 1, kHour), (PassLength{kHour, false}));
        } else {
            ExpectSameAsReplay(module.bytes, kHour);
        }
    }
}

TEST(PassLength, DemoMatchesTheReplay) {
    const ModuleImage demo = LoadFileImage(DEMO_MODULE);
    ASSERT_TRUE(demo) << DEMO_MODULE;
    ExpectSameAsReplay(demo.view(), kHour);
}

// The measurement keeps no state between calls: threads that measure different tunes at once
// get what one thread alone gets.
TEST(PassLength, ThreadsMeasuringAtOnceAgreeWithOneThread) {
    const std::vector<fc14hostile::CorpusModule> modules = CorpusModules();
    std::vector<PassLength> alone;
    for (const fc14hostile::CorpusModule& module : modules) {
        alone.push_back(MeasurePasses(module.bytes, 2, kHour));
    }
    std::array<std::vector<PassLength>, 4> together;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < together.size(); ++t) {
        threads.emplace_back([&modules, &results = together[t], t] {
            for (int round = 0; round < 20; ++round) {
                results.clear();
                // Each thread walks the corpus from a different place.
                for (std::size_t i = 0; i < modules.size(); ++i) {
                    const std::size_t at = (i + t * 7) % modules.size();
                    results.push_back(MeasurePasses(modules[at].bytes, 2, kHour));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t t = 0; t < together.size(); ++t) {
        for (std::size_t i = 0; i < modules.size(); ++i) {
            const std::size_t at = (i + t * 7) % modules.size();
            EXPECT_EQ(together[t][i], alone[at]) << modules[at].name;
        }
    }
}

}  // namespace
