// Loading a module file and starting replay on it: what FcStart accepts and refuses, the
// instrument table it builds, and the state it leaves the song and the four voices in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "replay/module_format.h"
#include "replay/module_image.h"
#include "replay_fixture.h"

using namespace zantor;

namespace fc14test {
namespace {

using fc14build::PutBigEndian;

// No two voices share a pattern or a transpose in row 0, so a value taken from a neighbour's
// column shows up in the comparison. Negative transposes are included to check that the bytes are
// read as signed.
ModuleParts FourVoiceParts() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {2, 0, 1, 3},
                       .transpose = {-1, 5, 0, 12},
                       .soundTranspose = {0, -2, 3, 0},
                       .speed = 6},
                      {.pattern = {0, 0, 0, 0}}};
    parts.patterns = {{{0x18, 0}}, {}, {}, {}};
    return parts;
}

// StartBuilt starts whatever `module` holds at that moment, so a test can build a module, patch
// its bytes and only then start it.
class ModuleStart : public ReplayTest {};

TEST_F(ModuleStart, Row0SetsEveryVoiceAndTheSong) {
    ASSERT_EQ(Start(FourVoiceParts()), 1);
    const std::uint8_t patterns[4] = {2, 0, 1, 3};
    const std::int8_t transposes[4] = {-1, 5, 0, 12};
    const std::int8_t soundTransposes[4] = {0, -2, 3, 0};
    for (std::uint32_t v = 0; v < 4; ++v) {
        // Fields not assigned below are expected to be zero, so a value left over in one of them
        // would fail the comparison.
        VoiceState expected{};
        // The sequence begins at byte 180, and a voice has three bytes in a row: pattern,
        // transpose, sound transpose. Voice 3 is thus at 189, and the row's last byte, 192, is the
        // speed.
        expected.seqColumn = 180 + 3 * v;
        // One row on already: the start itself has taken row 0, so the next row to read is row 1.
        expected.seqOffset = 13;
        expected.volData = kSilentSequenceAddress;
        expected.freqSeq = kSilentSequenceAddress;
        expected.soundTranspose = soundTransposes[v];
        expected.volCounter = 1;
        expected.volSpeed = 1;
        expected.channelBit = static_cast<std::uint16_t>(1u << v);
        expected.pattern = PatternAt(patterns[v]);
        expected.transpose = transposes[v];
        // The voice's column just past the two rows of 13 bytes. For voice 0 that is 206, which
        // seqColumn + seqOffset reaches once the offset has grown from 13 to 26.
        expected.seqEnd = 180 + 26 + 3 * v;
        EXPECT_EQ(VoiceFields(tune.replay.voices[v]), VoiceFields(expected)) << "voice " << v;
    }
    SongState song0{};
    song0.freqSeqBase = module.layout.freqSequences;
    song0.volSeqBase = module.layout.volumeSequences;
    song0.patternBase = module.layout.patterns;
    song0.sequenceBase = 180;
    // The counter starts full, at row 0's speed, and not at zero.
    song0.speedCounter = 6;
    song0.speed = 6;
    EXPECT_EQ(SongFields(tune.replay.song), SongFields(song0));
}

TEST_F(ModuleStart, Row0SpeedByteZeroMeansThree) {
    const std::pair<std::uint8_t, std::uint16_t> cases[] = {{0, 3}, {1, 1}, {6, 6}, {255, 255}};
    for (const auto& [byte, speed] : cases) {
        ASSERT_EQ(Start(SoloParts({}, byte)), 1);
        EXPECT_EQ(tune.replay.song.speed, speed) << "speed byte " << int{byte};
        EXPECT_EQ(tune.replay.song.speedCounter, speed) << "speed byte " << int{byte};
    }
}

// Start must use the same row count as the header reader. It shows here in seqEnd: a length of 40
// counts as 3 rows, so voice 0 ends at 180 + 39 = 219.
TEST_F(ModuleStart, OnlyWholeSequenceRowsCountUpTo5041) {
    struct RowsCase {
        std::uint32_t sequenceLength;
        std::uint32_t rows;
    };
    // The longest counted sequence is 13 * 5041 = 65533 bytes, which puts voice 3's end at 65722,
    // so seqEnd must hold more than 16 bits.
    const RowsCase cases[] = {
        {13, 1},
        {25, 1},
        {26, 2},
        {27, 2},
        {40, 3},
        {13 * 5041, 5041},
        {13 * 5041 + 12, 5041},
        {13 * 5042, 5041},
        {0xFFFFFFFF, 5041},
    };
    for (const RowsCase& c : cases) {
        // The length field is patched after building, so the image still holds two rows while the
        // header may claim thousands. Start accepts that and takes the field at its word.
        module = fc14build::BuildModule(FourVoiceParts());
        PutBigEndian(module.bytes, fc14::kSequenceLengthField, 4, c.sequenceLength);
        ASSERT_EQ(StartBuilt(), 1) << c.sequenceLength;
        for (std::uint32_t v = 0; v < 4; ++v) {
            EXPECT_EQ(tune.replay.voices[v].seqEnd, 180 + 13 * c.rows + 3 * v)
                << "sequence length " << c.sequenceLength << ", voice " << v;
        }
    }
}

// The parts give sample data in bytes, while the table holds lengths in words: 200 bytes become
// 100. Repeat starts stay in bytes and repeat lengths in words.
TEST_F(ModuleStart, SampleSlotsFollowOneAnotherWithTwoSkippedBytes) {
    ModuleParts parts = SoloParts({}, 0);
    parts.samples[0] = {
        .data = std::vector<std::uint8_t>(200, 1), .repeatStart = 10, .repeatLength = 40};
    parts.samples[2] = {
        .data = std::vector<std::uint8_t>(100, 2), .repeatStart = 4, .repeatLength = 1};
    parts.samples[9] = {.data = {5, 5}, .repeatStart = 0, .repeatLength = 0};
    ASSERT_EQ(Start(parts), 1);
    const ModuleAddress base = module.layout.samples;
    struct Slot {
        ModuleAddress data;
        std::uint16_t length, repeatStart, repeatLength;
    };
    // Slot 0 takes 200 + 2 bytes and the empty slot 1 only 2, so slot 2 is at base + 204. Its 100
    // + 2 bytes lead to 306, and six empty slots lead to 318. Slot 9 shows that a repeat length of
    // 0 stays 0.
    const Slot slots[10] = {{base, 100, 10, 40},   {base + 202, 0, 0, 1}, {base + 204, 50, 4, 1},
                            {base + 306, 0, 0, 1}, {base + 308, 0, 0, 1}, {base + 310, 0, 0, 1},
                            {base + 312, 0, 0, 1}, {base + 314, 0, 0, 1}, {base + 316, 0, 0, 1},
                            {base + 318, 1, 0, 0}};
    for (std::size_t i = 0; i < 10; ++i) {
        const Slot& s = slots[i];
        EXPECT_EQ(InstrumentFields(tune.replay.instrumentTable[i]),
                  std::make_tuple(s.data, s.length, s.repeatStart, s.repeatLength))
            << "slot " << i;
    }
}

TEST_F(ModuleStart, WaveformsFollowOneAnotherAndRepeatWhole) {
    ModuleParts parts = SoloParts({}, 0);
    parts.waveforms[0] = std::vector<std::uint8_t>(32, 1);
    parts.waveforms[1] = std::vector<std::uint8_t>(6, 2);
    parts.waveforms[3] = std::vector<std::uint8_t>(510, 3);
    ASSERT_EQ(Start(parts), 1);
    const ModuleAddress base = module.layout.waveforms;
    // Offsets grow by the byte length with no gap: 32, then 6 more give 38, the empty waveform 2
    // adds nothing, and 510 bytes give 548. Waveform 3 has 255 words, the most that the header's
    // length byte can hold.
    const std::tuple<std::size_t, ModuleAddress, std::uint16_t> waves[] = {
        {0, base, 16},       {1, base + 32, 3},  {2, base + 38, 0},
        {3, base + 38, 255}, {4, base + 548, 0}, {79, base + 548, 0}};
    for (const auto& [w, data, words] : waves) {
        // The instrument table holds the ten sample slots first, so waveform w is instrument 10 +
        // w. The word count appears twice because a waveform repeats whole, from byte 0.
        EXPECT_EQ(InstrumentFields(tune.replay.instrumentTable[10 + w]),
                  std::make_tuple(data, words, 0, words))
            << "waveform " << w;
    }
}

TEST_F(ModuleStart, StartingTwiceGivesTheSameState) {
    ModuleParts parts = FourVoiceParts();
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {40, 0xEA, 1, 9, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x03, 0xEA, 2, 5, 0x00, 0xE1}};
    parts.waveforms[0] = fc14build::Square(8, 50);
    ASSERT_EQ(Start(parts), 1);
    // These must be taken before the ticks, which move the live state on.
    const auto firstVoices = tune.replay.voices;
    const SongState firstSong = tune.replay.song;
    const auto firstInstruments = tune.replay.instrumentTable;
    // Plays long enough to move the voices and the song away from their starting state. Without it
    // the second start would have nothing to undo, and the comparison would prove little.
    Ticks(200);
    ASSERT_EQ(StartBuilt(), 1);
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(VoiceFields(tune.replay.voices[v]), VoiceFields(firstVoices[v])) << "voice " << v;
    }
    EXPECT_EQ(SongFields(tune.replay.song), SongFields(firstSong));
    for (std::size_t i = 0; i < tune.replay.instrumentTable.size(); ++i) {
        EXPECT_EQ(InstrumentFields(tune.replay.instrumentTable[i]),
                  InstrumentFields(firstInstruments[i]));
    }
}

// The start resets the channels, and the mixer that sees it starts over: the channel at the
// silent word and a tick at its next sample.
TEST_F(ModuleStart, StartResetsTheChannelsAndTheMixerStartsOver) {
    ASSERT_EQ(Start(FourVoiceParts()), 1);
    // Static, so the bytes outlive any use of the address that the channel is given here.
    static const std::uint8_t sound[2] = {1, 2};
    MixerSetData(tune.channels, 1, sound);
    MixerControl(tune.channels, 0x8002);
    MixerSetPeriod(tune.channels, 1, 428);
    MixerTakeWrites(tune.mixer, tune.channels);
    // Shows that the sound really reached the mixer. Otherwise finding the silent word there after
    // the restart could just mean that the channel had never left it.
    ASSERT_EQ(tune.mixer.places.channels[1].data, sound);
    // Any count other than 0 serves: it stands for a tick already partly rendered, which the
    // restart must abandon.
    tune.mixer.tickSampleCount = 200;
    ASSERT_EQ(StartBuilt(), 1);
    const auto* silent = reinterpret_cast<const std::uint8_t*>(&silentWord);
    // The start writes the registers itself, so they can be checked at once. The mixer's own
    // place, step and tick count are checked only after it has taken the writes.
    EXPECT_EQ(tune.channels.registers[1].active, 0u);
    EXPECT_EQ(tune.channels.registers[1].latchedData, silent);
    EXPECT_EQ(tune.channels.registers[1].period, 0u);
    MixerTakeWrites(tune.mixer, tune.channels);
    EXPECT_EQ(tune.mixer.places.channels[1].data, silent);
    EXPECT_EQ(tune.mixer.steps[1], 0u);
    EXPECT_EQ(tune.mixer.tickSampleCount, 0u);
}

// A voice that has not met a note yet plays the silent sequence: volume and pitch value 1 in
// its first tick, 0 in the next six, then held, with its channel off all the while.
TEST_F(ModuleStart, ResetVoicesPlayTheSilentSequence) {
    ASSERT_EQ(Start(SoloParts({}, 0)), 1);
    for (int tick = 1; tick <= 12; ++tick) {
        FcTick(tune.replay, tune.channels);
        const std::uint8_t expected = tick == 1 ? 1 : 0;
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_EQ(tune.replay.voices[v].volume, expected) << "tick " << tick << ", voice " << v;
            EXPECT_EQ(tune.replay.voices[v].freqValue, expected)
                << "tick " << tick << ", voice " << v;
            // The position moves by one a tick through the seven values and then stays at 7, so
            // the last 0 is held for ticks 8 to 12.
            EXPECT_EQ(tune.replay.voices[v].freqPos, std::min(tick, 7)) << "tick " << tick;
            EXPECT_EQ(tune.channels.registers[v].volume, expected) << "tick " << tick;
            EXPECT_EQ(tune.channels.registers[v].active, 0u) << "tick " << tick;
        }
    }
}

class RefusedStart : public ReplayTest {
  protected:
    // A tune that has been playing a while, a new note in every row, so that a refused start
    // has state to disturb.
    void SetUp() override {
        ReplayTest::SetUp();
        fc14build::Pattern rising;
        // At speed 1 a tick brings a new row, so the notes climb by one a tick. Three ticks leave
        // voice 0 at note 0x12, and a row repeated or passed over would show in the next note.
        for (std::uint8_t k = 0; k < 8; ++k) {
            rising.push_back({static_cast<std::uint8_t>(0x10 + k), 0});
        }
        ModuleParts parts = SoloParts(rising, 1);
        parts.volumeSequences = {{.speed = 1, .data = {40, 0xE1}}};
        parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
        parts.waveforms[0] = fc14build::Square(8, 50);
        ASSERT_EQ(Start(parts), 1);
        Ticks(3);
    }
};

TEST_F(RefusedStart, RefusalsChangeNothing) {
    struct Refusal {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Refusal> refusals;
    // The cases below spoil a fresh copy of this one, so each is refused for its own fault. The
    // tune goes on reading module.bytes, which must stay as it is.
    const std::vector<std::uint8_t> good = module.bytes;
    refusals.push_back({"empty", {}});
    refusals.push_back({"magic only", {'F', 'C', '1', '4'}});
    std::vector<std::uint8_t> bytes = good;
    bytes[3] = '3';
    refusals.push_back({"another magic", bytes});
    bytes = good;
    bytes[0] = 'f';
    bytes[1] = 'c';
    refusals.push_back({"lower-case magic", bytes});
    bytes = good;
    // One byte short: the header's 180 bytes and row 0's 13 make 193.
    bytes.resize(192);
    refusals.push_back({"shorter than the header and row 0", bytes});
    // 12 is the longest length that still holds no whole row of 13 bytes.
    for (const std::uint32_t length : {0u, 1u, 12u}) {
        bytes = good;
        PutBigEndian(bytes, fc14::kSequenceLengthField, 4, length);
        refusals.push_back({"no whole sequence row", bytes});
    }

    const auto voicesBefore = tune.replay.voices;
    const SongState songBefore = tune.replay.song;
    const auto instrumentsBefore = tune.replay.instrumentTable;
    const auto channelsBefore = tune.channels.registers;
    // All the refusals run on the same playing tune with no restart between them, and the state is
    // compared once at the end, against the copies taken before the first.
    for (const Refusal& r : refusals) {
        EXPECT_EQ(FcStart(tune.replay, tune.channels, r.bytes), 0) << r.what;
    }
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(VoiceFields(tune.replay.voices[v]), VoiceFields(voicesBefore[v]));
        EXPECT_EQ(tune.channels.registers[v].active, channelsBefore[v].active);
        EXPECT_EQ(tune.channels.registers[v].latchedData, channelsBefore[v].latchedData);
    }
    EXPECT_EQ(SongFields(tune.replay.song), SongFields(songBefore));
    for (std::size_t i = 0; i < tune.replay.instrumentTable.size(); ++i) {
        EXPECT_EQ(InstrumentFields(tune.replay.instrumentTable[i]),
                  InstrumentFields(instrumentsBefore[i]));
    }
    // Nor did a refused image become the one the replay reads: the next row comes from the tune.
    ASSERT_EQ(tune.replay.voices[0].note, 0x12);
    FcTick(tune.replay, tune.channels);
    // The tick went on from 0x12 to the tune's next row. A start that had kept a refused image or
    // rewound the song would give another note.
    EXPECT_EQ(tune.replay.voices[0].note, 0x13);
}

// 193 bytes is the least that starts. The length is set to 13 so that row 0 counts as the one
// whole row. The patterns and sounds behind it are cut away, and the start does not ask for them.
TEST_F(RefusedStart, TheHeaderAndRow0AloneAreEnough) {
    std::vector<std::uint8_t> bytes = module.bytes;
    bytes.resize(193);
    PutBigEndian(bytes, fc14::kSequenceLengthField, 4, 13);
    EXPECT_EQ(FcStart(tune.replay, tune.channels, bytes), 1);
    module.bytes = bytes;  // keep the started image alive until the test ends
}

class LoadFile : public ::testing::Test {
  protected:
    // Only forms the name and creates nothing. TempDir ends in a path separator, so the name can
    // be appended directly.
    std::string PathFor(const char* name) { return ::testing::TempDir() + name; }
    // Creates or overwrites the file and returns its path. The checks are EXPECT_ because ASSERT_
    // returns without a value and so cannot be used in a function that returns a string; hence the
    // separate test for a null file.
    std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = PathFor(name);
        // Binary mode, since text mode would change line-feed bytes on Windows and the loaded
        // image would differ.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            if (!bytes.empty()) {  // an empty vector's data may be null, which fwrite must not get
                EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
            }
            std::fclose(file);
        }
        return path;
    }
};

TEST_F(LoadFile, ReadsTheWholeFile) {
    std::vector<std::uint8_t> bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The i / 256 term makes neighbouring 256-byte blocks differ: byte 0 is 0, but byte 256 is
        // 1. With i * 7 alone all blocks would be alike, and a block read twice or left out in
        // favour of another would go unnoticed.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    const ModuleImage image = LoadFileImage(Write("zantor_load_whole.fc4", bytes).c_str());
    // ASSERT_, so that the view below is taken only from an image that was loaded.
    ASSERT_TRUE(image);
    EXPECT_EQ(std::vector<std::uint8_t>(image.view().begin(), image.view().end()), bytes);
}

// A file that exists but holds no bytes gives the same result as one that cannot be found: an
// image that tests false. The second name must never be written by a test, or its case would no
// longer be a missing file.
TEST_F(LoadFile, AnEmptyOrMissingFileGivesNone) {
    EXPECT_FALSE(LoadFileImage(Write("zantor_load_empty.fc4", {}).c_str()));
    EXPECT_FALSE(LoadFileImage(PathFor("zantor_load_no_such_file.fc4").c_str()));
}

}  // namespace
}  // namespace fc14test
