// The tick: when rows are read, how a voice leaves a pattern and walks the sequence, what a
// pattern row does to the portamento and the note, which speed bytes count, and when the
// repeat part reaches the channel.
#include <gtest/gtest.h>

#include <vector>

#include "replay/module_format.h"
#include "replay_fixture.h"

using namespace zantor;

namespace fc14test {
namespace {

using fc14build::Pattern;
using fc14build::PatternRow;

constexpr PatternRow kEnd{fc14::kPatternEnd, 0};

// Gives the parts a sound: every note plays waveform 0 at volume 40 through volume sequence
// 0 and frequency sequence 0.
ModuleParts WithSound(ModuleParts parts) {
    if (parts.volumeSequences.empty()) {
        parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {40, 0xE1}}};
    }
    if (parts.freqSequences.empty()) {
        parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    }
    parts.waveforms[0] = fc14build::Square(16, 64);
    return parts;
}

// Pattern rows 0..count-1 with the notes first, first + 1, ...
Pattern Notes(std::uint8_t first, std::size_t count) {
    Pattern pattern;
    for (std::size_t k = 0; k < count; ++k) {
        pattern.push_back({static_cast<std::uint8_t>(first + k), 0});
    }
    return pattern;
}

class Sequencer : public ReplayTest {};

TEST_F(Sequencer, RowsComeEverySpeedTicks) {
    struct TimingCase {
        std::uint8_t speedByte;
        std::vector<int> rowTicks;  // the ticks, counted from 1, that read a row
    };
    const TimingCase cases[] = {
        {0, {3, 6, 9}}, {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {2, {2, 4, 6, 8}}, {4, {4, 8}}};
    for (const TimingCase& c : cases) {
        ASSERT_EQ(Start(SoloParts(Notes(1, 32), c.speedByte)), 1);
        std::vector<int> rowTicks;
        for (int tick = 1; tick <= 9; ++tick) {
            const std::uint16_t before = tune.replay.voices[0].patternPos;
            FcTick(tune.replay, tune.channels);
            if (tune.replay.voices[0].patternPos != before) {
                rowTicks.push_back(tick);
            }
        }
        EXPECT_EQ(rowTicks, c.rowTicks) << "speed byte " << int{c.speedByte};
    }
}

TEST_F(Sequencer, AnEndMarkSendsTheVoiceToItsNextRowInTheSameStep) {
    ModuleParts parts;
    Pattern first = Notes(0x10, 5);
    first[3].note = 0xC9;  // note 0x49 with bit 7: played, not an end
    first.push_back(kEnd);
    parts.sequence = {
        {.pattern = {0, 1, 1, 1}, .speed = 1},
        {.pattern = {2, 1, 1, 1}, .transpose = {-5, 0, 0, 0}, .soundTranspose = {1, 0, 0, 0}}};
    parts.patterns = {first, {}, {{0x30, 0}}};
    parts.volumeSequences = {{.data = {40}}, {.data = {41}}};
    ASSERT_EQ(Start(WithSound(parts)), 1);
    const std::uint8_t notes[] = {0x10, 0x11, 0x12, 0x49, 0x14};
    for (const std::uint8_t note : notes) {
        FcTick(tune.replay, tune.channels);
        EXPECT_EQ(tune.replay.voices[0].note, note);
        EXPECT_EQ(tune.replay.voices[0].pattern, PatternAt(0));
    }
    FcTick(tune.replay, tune.channels);
    EXPECT_EQ(tune.replay.voices[0].pattern, PatternAt(2));
    EXPECT_EQ(tune.replay.voices[0].note, 0x30);
    EXPECT_EQ(tune.replay.voices[0].patternPos, 2);
    EXPECT_EQ(tune.replay.voices[0].seqOffset, 26);
    EXPECT_EQ(tune.replay.voices[0].transpose, -5);
    EXPECT_EQ(tune.replay.voices[0].soundTranspose, 1);
    EXPECT_EQ(tune.replay.voices[0].volData,
              VolSeqAt(1) + 5);  // the new row's sound transpose counts
}

TEST_F(Sequencer, APatternWithoutAnEndMarkPlaysAll32Rows) {
    ModuleParts parts;
    Pattern full(32);
    full[31] = {0x20, 0};
    parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 1}, {.pattern = {2, 1, 1, 1}}};
    parts.patterns = {full, {}, {{0x30, 0}}};
    ASSERT_EQ(Start(WithSound(parts)), 1);
    Ticks(32);
    EXPECT_EQ(tune.replay.voices[0].note, 0x20);
    EXPECT_EQ(tune.replay.voices[0].patternPos, 64);
    EXPECT_EQ(tune.replay.voices[0].pattern, PatternAt(0));
    FcTick(tune.replay, tune.channels);
    EXPECT_EQ(tune.replay.voices[0].pattern, PatternAt(2));
    EXPECT_EQ(tune.replay.voices[0].note, 0x30);
}

TEST_F(Sequencer, TheEndMarkIsNotLookedForInTheFirstRowOfAnEnteredPattern) {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 1}, {.pattern = {2, 1, 1, 1}}};
    parts.patterns = {{kEnd, {0x10, 0}}, {}, {kEnd, {0x11, 0}}};
    ASSERT_EQ(Start(WithSound(parts)), 1);
    // The pattern of row 0 is tested at once and ends; pattern 2's first row is a note.
    FcTick(tune.replay, tune.channels);
    EXPECT_EQ(tune.replay.voices[0].pattern, PatternAt(2));
    EXPECT_EQ(tune.replay.voices[0].note, 0x49);
    EXPECT_EQ(tune.replay.voices[0].patternPos, 2);
    FcTick(tune.replay, tune.channels);
    EXPECT_EQ(tune.replay.voices[0].note, 0x11);
}

TEST_F(Sequencer, ASequenceOfOneRowLoopsItsPatterns) {
    ASSERT_EQ(Start(WithSound(SoloParts({{0x10, 0}, {0x11, 0}, kEnd}, 1))), 1);
    FcTick(tune.replay, tune.channels);
    for (std::uint32_t pass = 1; pass <= 3; ++pass) {
        FcTick(tune.replay, tune.channels);
        EXPECT_EQ(tune.replay.voices[0].note, 0x11);
        FcTick(tune.replay, tune.channels);
        EXPECT_EQ(tune.replay.voices[0].note, 0x10);
        EXPECT_EQ(tune.replay.voices[0].pattern, PatternAt(0));
        EXPECT_EQ(tune.replay.voices[0].seqOffset, 13);
        EXPECT_EQ(tune.replay.sequenceLoops[0], pass);
    }
}

TEST_F(Sequencer, PatternRowsDriveThePortamento) {
    const Pattern rows = {
        {0x18, 0x80},  // a note with portamento: the parameter is the next row's info, 3
        {0x00, 0x03},  // no note, no portamento bits: it runs on
        {0x00, 0x82},  // no note, portamento again: 0x21 (up by 1), the offset stays
        {0x00, 0x21}, {0x00, 0x40},  // portamento off, the offset stays
        {0x80, 0x00},                // bit 7 alone: no note, but the offset goes
        {0x19, 0x00},
    };
    ASSERT_EQ(Start(WithSound(SoloParts(rows, 1))), 1);
    struct After {
        std::uint8_t portaParam;
        std::int16_t portaValue;
        std::uint8_t note;
    };
    const After expected[] = {{3, -3, 0x18}, {3, -3, 0x18}, {0x21, -2, 0x18}, {0x21, -2, 0x18},
                              {0, -2, 0x18}, {0, 0, 0x18},  {0, 0, 0x19}};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        FcTick(tune.replay, tune.channels);
        EXPECT_EQ(tune.replay.voices[0].portaParam, expected[row].portaParam) << "row " << row;
        EXPECT_EQ(tune.replay.voices[0].portaValue, expected[row].portaValue) << "row " << row;
        EXPECT_EQ(tune.replay.voices[0].note, expected[row].note) << "row " << row;
    }
}

TEST_F(Sequencer, ANoteByteOf0x80LeavesTheChannelPlaying) {
    ASSERT_EQ(Start(WithSound(SoloParts({{0x18, 0}, {0x80, 0}}, 1))), 1);
    FcTick(tune.replay, tune.channels);
    ASSERT_EQ(tune.channels.registers[0].active, 1u);
    const std::uint32_t starts = tune.channels.registers[0].starts;
    FcTick(tune.replay, tune.channels);
    EXPECT_EQ(tune.channels.registers[0].active, 1u);
    EXPECT_EQ(tune.channels.registers[0].starts, starts);  // no restart from the sound's start
    EXPECT_EQ(tune.replay.voices[0].note, 0x18);
}

TEST_F(Sequencer, Row31TakesItsPortamentoFromTheNextBlock) {
    ModuleParts parts;
    Pattern last(32);
    last[31] = {0x18, 0x80};
    parts.sequence = {{.pattern = {0, 3, 3, 3}, .speed = 1}, {.pattern = {2, 3, 3, 3}}};
    // Byte 1 of the block after pattern 0 is pattern 1's first info byte, whatever the voice
    // plays next (here pattern 2).
    parts.patterns = {last, {{0x00, 0x07}}, {{0x00, 0x11}}, {}};
    ASSERT_EQ(Start(WithSound(parts)), 1);
    Ticks(32);
    EXPECT_EQ(tune.replay.voices[0].portaParam, 7);
}

// A note start reloads the volume sequence, the frequency sequence and the vibrato, and
// nothing else.
TEST_F(Sequencer, NoteStartLoadsTheVolumeSequenceOfInfoPlusSoundTranspose) {
    ModuleParts parts = SoloParts({{0x98, 0xC1}, {0x00, 0x3F}}, 1);
    parts.volumeSequences.resize(255);
    parts.volumeSequences[254] = {
        .speed = 3, .freqSeq = 2, .vibSpeed = 4, .vibDepth = 5, .vibDelay = 6, .data = {40}};
    ASSERT_EQ(Start(WithSound(parts)), 1);
    VoiceState& v = tune.replay.voices[0];
    v.soundTranspose = -3;  // info 0xC1: sequence 1, and 1 - 3 is 254 in 8 bits
    v.volume = 33;
    v.freqValue = 5;
    v.sampleStart = 4321;
    v.repeatStart = 8;
    v.repeatLength = 9;
    v.repeatCountdown = 2;
    v.volSlideSpeed = 2;
    v.volSlideTime = 4;
    v.bendSpeed = 1;
    v.bendTime = 3;
    v.volSlideToggle = 0xFF;
    v.portaToggle = 0xFF;
    v.bendToggle = 0xFF;
    v.volPos = 7;
    v.freqPos = 8;
    v.volSustain = 9;
    v.freqSustain = 10;
    v.vibValue = 11;
    v.vibFlags = 0x20;
    v.portaValue = 100;
    VoiceState expected = v;
    MixerControl(tune.channels, 0x8001);

    FcReadRow(tune.replay, tune.channels, v);
    expected.note = 0x18;
    expected.volData = VolSeqAt(254) + 5;
    expected.volSpeed = 3;
    expected.volCounter = 3;
    expected.freqSeq = FreqSeqAt(2);
    expected.vibSpeed = 4;
    expected.vibDepth = 5;
    expected.vibValue = 5;
    expected.vibDelay = 6;
    expected.vibFlags = 0x40;
    expected.volPos = 0;
    expected.freqPos = 0;
    expected.volSustain = 0;
    expected.freqSustain = 0;
    expected.portaValue = 0;
    expected.portaParam = 0x3F;  // info bit 7: the next row's info byte
    expected.patternPos = 2;
    EXPECT_EQ(VoiceFields(v), VoiceFields(expected));
    EXPECT_EQ(tune.channels.registers[0].active, 0u);  // switched off at once
}

struct SpeedCase {
    std::vector<std::uint8_t> speedBytes;
    std::vector<int> rowTicks;
    std::vector<std::uint16_t> speeds;  // after each of those row steps
};

// Every pattern holds one row and the end mark, so every row step after the first is an
// advance of all four voices, in voice order.
TEST_F(Sequencer, VoiceZerosFifthAdvanceReadsTheSpeedOfTheRowItEnters) {
    const SpeedCase cases[] = {
        // Row 1's byte is skipped the first time; rows 2, 0, 1, 2 are read as voice 0 enters them.
        {{2, 7, 4}, {2, 4, 6, 10, 12, 19, 23}, {2, 2, 4, 2, 7, 4, 2}},
        // A speed byte of 0 leaves the speed as it is.
        {{2, 7, 0}, {2, 4, 6, 8, 10, 17, 24}, {2, 2, 2, 2, 7, 7, 2}},
    };
    for (const SpeedCase& c : cases) {
        ModuleParts parts;
        for (const std::uint8_t speed : c.speedBytes) {
            parts.sequence.push_back({.pattern = {0, 0, 0, 0}, .speed = speed});
        }
        parts.patterns = {{{0, 0}, kEnd}};
        ASSERT_EQ(Start(parts), 1);
        std::vector<int> rowTicks;
        std::vector<std::uint16_t> speeds;
        for (int tick = 1; rowTicks.size() < c.rowTicks.size() && tick <= 40; ++tick) {
            FcTick(tune.replay, tune.channels);
            if (tune.replay.song.speedCounter == tune.replay.song.speed) {
                rowTicks.push_back(tick);
                speeds.push_back(tune.replay.song.speed);
            }
        }
        EXPECT_EQ(rowTicks, c.rowTicks);
        EXPECT_EQ(speeds, c.speeds);
        EXPECT_EQ(tune.replay.song.advanceCount, 4);
    }
}

// When voices 1-3 end their patterns before voice 0, the fifth advance can fall to voice 1:
// it reads byte 2 of the row after the one it enters, and takes it as the speed all the same.
TEST_F(Sequencer, AnotherVoicesFifthAdvanceReadsAByteOfTheNextRow) {
    struct OffsetCase {
        const char* what;
        std::size_t rows;
        std::size_t speedAt;  // the byte voice 1's counting advance reads
    };
    const OffsetCase cases[] = {
        {"two rows: voice 0's sound transpose in row 1", 2, 180 + 13 + 2},
        {"one row: the bytes after the sequence", 1, 180 + 13 + 2},
    };
    for (const OffsetCase& c : cases) {
        ModuleParts parts;
        parts.sequence.assign(c.rows, {.pattern = {1, 0, 0, 0}, .speed = 1});
        parts.patterns = {{{0, 0}, kEnd}, {{0, 0}, {0, 0}, kEnd}};
        module = fc14build::BuildModule(parts);
        module.bytes[c.speedAt] = 6;
        ASSERT_EQ(StartBuilt(), 1) << c.what;
        Ticks(2);
        EXPECT_EQ(tune.replay.song.advanceCount, 3) << c.what;
        EXPECT_EQ(tune.replay.song.speed, 1) << c.what;
        FcTick(tune.replay, tune.channels);  // voice 0 advances (4), then voice 1 (5)
        EXPECT_EQ(tune.replay.song.speed, 6) << c.what;
        EXPECT_EQ(tune.replay.song.speedCounter, 6) << c.what;
        EXPECT_EQ(tune.replay.song.advanceCount, 3) << c.what;
    }
}

TEST_F(Sequencer, TheRepeatPartIsWrittenOnceAtTheEndOfTheFollowingTick) {
    ModuleParts parts = SoloParts({{0x18, 0}}, 1);
    parts.samples[3] = {.data = fc14build::Square(4, 30), .repeatStart = 2, .repeatLength = 2};
    parts.samples[4] = {.data = fc14build::Square(3, 20), .repeatStart = 4, .repeatLength = 1};
    struct RepeatCase {
        const char* what;
        fc14build::FreqSequence sequence;
        std::vector<std::uint16_t> countdowns;  // after each tick
        std::vector<std::uint32_t> latched;     // latched start after each tick, from the image
        std::vector<std::uint16_t> lengths;     // latched words after each tick
    };
    const std::uint32_t s3 = fc14build::BuildModule(WithSound(parts)).layout.sampleData[3];
    const std::uint32_t s4 = fc14build::BuildModule(WithSound(parts)).layout.sampleData[4];
    const RepeatCase cases[] = {
        {"one sound",
         {0xE2, 3, 0x00, 0xE1},
         {2, 0, 0, 0},
         {s3, s3 + 2, s3 + 2, s3 + 2},
         {4, 2, 2, 2}},
        {"a second sound in the next tick puts the write off",
         {0xE2, 3, 0x00, 0xE4, 4, 0x00, 0xE1},
         {2, 2, 0, 0},
         {s3, s4, s4 + 4, s4 + 4},
         {4, 3, 1, 1}},
    };
    for (const RepeatCase& c : cases) {
        parts.freqSequences = {c.sequence};
        ASSERT_EQ(Start(WithSound(parts)), 1);
        for (std::size_t tick = 0; tick < c.countdowns.size(); ++tick) {
            FcTick(tune.replay, tune.channels);
            EXPECT_EQ(tune.replay.voices[0].repeatCountdown, c.countdowns[tick])
                << c.what << ", tick " << tick + 1;
            EXPECT_EQ(tune.channels.registers[0].latchedData, ImageAt(c.latched[tick]))
                << c.what << ", tick " << tick + 1;
            EXPECT_EQ(tune.channels.registers[0].latchedLength, c.lengths[tick] * 65536u)
                << c.what << ", tick " << tick + 1;
        }
        EXPECT_EQ(tune.channels.registers[0].startData, ImageAt(c.latched[0])) << c.what;
    }
}

TEST_F(Sequencer, SoundsStartedInATickAreSwitchedOnTogetherAtItsEnd) {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 0, 1, 0}, .speed = 1}};
    parts.patterns = {{{0x18, 0}}, {}};
    ASSERT_EQ(Start(WithSound(parts)), 1);
    FcTick(tune.replay, tune.channels);
    for (const std::size_t n : {0u, 1u, 3u}) {
        EXPECT_EQ(tune.channels.registers[n].active, 1u) << n;
        EXPECT_EQ(tune.channels.registers[n].startData, ImageAt(module.layout.waveformData[0]))
            << n;
        EXPECT_EQ(tune.channels.registers[n].starts, 1u) << n;  // once, at the tick's end
        EXPECT_EQ(tune.channels.registers[n].volume, 40u) << n;
    }
    EXPECT_EQ(tune.channels.registers[2].active, 0u);
    EXPECT_EQ(tune.replay.song.channelMask, 0b1011);
}

}  // namespace
}  // namespace fc14test
