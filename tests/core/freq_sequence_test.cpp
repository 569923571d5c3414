// One voice's frequency-sequence step: the sound commands and what they write to the channel,
// holds, jumps and sequence changes, pitch values, and the period clamp.
#include <gtest/gtest.h>

#include <vector>

#include "replay_fixture.h"

using namespace zantor;

namespace fc14test {
namespace {

using fc14build::FreqSequence;

constexpr std::uint32_t kWord = 65536;

class FreqSequenceStep : public ReplayTest {
  protected:
    // Slot 1 holds a pack whose entry 1 starts 0x100 bytes into the pack's data; slot 2 plain
    // data that is no pack; slot 3 a sample with a repeat part.
    void StartWith(std::vector<FreqSequence> sequences) {
        ModuleParts parts = SoloParts({}, 0);
        parts.freqSequences = std::move(sequences);
        parts.volumeSequences = {{.speed = 1, .data = {40, 50, 0xE1}}};
        parts.samples[1].data = fc14build::BuildSamplePack(
            {{.data = fc14build::Constant(0x100, 5)},
             {.data = fc14build::Square(8, 20), .repeatStart = 4, .repeatLength = 3}});
        parts.samples[2].data = {1, 2, 3, 4};
        parts.samples[3] = {.data = fc14build::Square(4, 30), .repeatStart = 2, .repeatLength = 2};
        parts.waveforms[0] = fc14build::Square(16, 64);
        ASSERT_EQ(Start(parts), 1);
    }
    // Voice 0 at note 24 about to read frequency sequence n from its start, its volume data
    // part-way through (so that a restart of them shows), its channel on and playing.
    VoiceState VoiceOn(std::uint32_t n) {
        VoiceState v = tune.replay.voices[0];
        v.freqSeq = FreqSeqAt(n);
        v.volData = VolSeqAt(0) + 5;
        v.volPos = 1;
        v.volCounter = 4;
        v.note = 24;
        MixerSetData(tune.channels, 0, playing);
        MixerSetLength(tune.channels, 0, 2);
        MixerControl(tune.channels, 0x8001);
        tune.replay.song.channelMask = 0;
        return v;
    }
    // The period and volume the channel holds after the call show that they were written: the
    // replayer never writes a period of 1.
    static void Step(VoiceState& v) {
        tune.channels.registers[0].period = 1;
        tune.channels.registers[0].volume = 99;
        FcRunFreqSequence(tune.replay, tune.channels, v, 0);
    }

    std::uint8_t playing[4] = {7, 7, 7, 7};
};

TEST_F(FreqSequenceStep, InstrumentStartSwitchesOffLatchesAndRestartsTheVolume) {
    StartWith({{0xE2, 3, 0x0C, 0xE1}});
    VoiceState v = VoiceOn(0);
    Step(v);
    const ChannelRegisters& c = tune.channels.registers[0];
    EXPECT_EQ(c.active, 0u);
    EXPECT_EQ(c.latchedData, ImageAt(module.layout.sampleData[3]));
    EXPECT_EQ(c.latchedLength, 4 * kWord);
    EXPECT_EQ(c.startData, playing);
    EXPECT_EQ(tune.replay.song.channelMask, 1);
    EXPECT_EQ(v.sampleStart, module.layout.sampleData[3]);
    EXPECT_EQ(v.repeatStart, 2);
    EXPECT_EQ(v.repeatLength, 2);
    EXPECT_EQ(v.repeatCountdown, 3);
    EXPECT_EQ(v.freqValue, 0x0C);
    EXPECT_EQ(v.freqPos, 3);
    EXPECT_EQ(v.volume, 40);  // the volume data began again, in this same tick
    EXPECT_EQ(v.volPos, 1);
    EXPECT_EQ(c.volume, 40u);
    EXPECT_EQ(c.period, 214u);  // note 24 + 12

    const std::uint8_t laterVolumes[] = {50, 50, 50};
    for (const std::uint8_t volume : laterVolumes) {
        tune.replay.song.channelMask = 0;
        Step(v);
        EXPECT_EQ(v.freqValue, 0x0C);
        EXPECT_EQ(v.freqPos, 3);
        EXPECT_EQ(tune.replay.song.channelMask, 0);
        EXPECT_EQ(c.period, 214u);
        EXPECT_EQ(c.volume, volume);
    }
}

TEST_F(FreqSequenceStep, HoldKeepsThePitchValueAndStillWritesTheChannel) {
    StartWith({{0xE8, 3, 5, 0xE1}, {0xE8, 0, 5, 0xE1}});
    VoiceState v = VoiceOn(0);
    v.freqValue = 7;
    const std::uint8_t sustains[] = {2, 1, 0};
    for (const std::uint8_t sustain : sustains) {
        Step(v);
        EXPECT_EQ(v.freqValue, 7);
        EXPECT_EQ(v.freqSustain, sustain);
        EXPECT_EQ(tune.channels.registers[0].period, periodTable[24 + 7]);
        EXPECT_NE(tune.channels.registers[0].volume, 99u);
    }
    Step(v);
    EXPECT_EQ(v.freqValue, 5);
    EXPECT_EQ(v.freqPos, 3);

    VoiceState w = VoiceOn(1);
    Step(w);
    EXPECT_EQ(w.freqValue, 5);  // a hold of 0 passes on in the same tick
    EXPECT_EQ(w.freqPos, 3);
    EXPECT_EQ(w.freqSustain, 0);
}

TEST_F(FreqSequenceStep, SequenceChangeGoesOnInTheSameTick) {
    StartWith({{0xE7, 1}, {0xE1}, {0xE7, 3}, {0xE0, 3, 0x11, 0x22}, {0xE7, 5}, {0x15}});
    struct ChangeCase {
        std::uint32_t from;
        std::uint32_t to;
        std::uint8_t freqValue;
        std::uint16_t freqPos;
    };
    const ChangeCase cases[] = {
        {0, 1, 9, 0},     // an end mark at byte 0 holds at once
        {2, 3, 0x22, 4},  // a jump at byte 0 is taken
        {4, 5, 0x15, 1},
    };
    for (const ChangeCase& c : cases) {
        VoiceState v = VoiceOn(c.from);
        v.freqValue = 9;
        Step(v);
        EXPECT_EQ(v.freqSeq, FreqSeqAt(c.to)) << "from " << c.from;
        EXPECT_EQ(v.freqValue, c.freqValue) << "from " << c.from;
        EXPECT_EQ(v.freqPos, c.freqPos) << "from " << c.from;
    }
}

// After a jump the byte landed on is tested for commands from 0xE2 on only: an 0xE0 or 0xE1
// there is a pitch value.
TEST_F(FreqSequenceStep, JumpLandingsAndCommandsFollowedByAnEndMark) {
    StartWith({{0xE0, 2, 0xE1, 0x30},
               {0xE0, 2, 0xE0, 0x30},
               {0xE0, 0x42, 0x13},
               {0xE2, 3, 0xE1},
               {0xE5},
               {0xE6},
               {0xE0, 2, 0xE2, 3, 0x0C}});
    struct LandingCase {
        const char* what;
        std::uint32_t sequence;
        std::uint8_t freqValue;
        std::uint16_t freqPos;
        std::uint16_t period;
        std::uint16_t channelMask;
    };
    const LandingCase cases[] = {
        {"a jump onto 0xE1 fetches it", 0, 0xE1, 3, 808, 0},
        {"a jump onto 0xE0 fetches it", 1, 0xE0, 3, 856, 0},
        {"a jump target is masked to the block", 2, 0x13, 3, 143, 0},
        {"an end mark right after a command is a pitch value", 3, 0xE1, 3, 808, 1},
        {"0xE5 is a pitch value", 4, 0xE5, 1, 640, 0},
        {"0xE6 is a pitch value", 5, 0xE6, 1, 604, 0},
        {"a jump onto 0xE2 runs the instrument start", 6, 0x0C, 5, 214, 1},
    };
    for (const LandingCase& c : cases) {
        VoiceState v = VoiceOn(c.sequence);
        Step(v);
        EXPECT_EQ(v.freqValue, c.freqValue) << c.what;
        EXPECT_EQ(v.freqPos, c.freqPos) << c.what;
        EXPECT_EQ(tune.channels.registers[0].period, c.period) << c.what;
        EXPECT_EQ(tune.replay.song.channelMask, c.channelMask) << c.what;
    }
}

TEST_F(FreqSequenceStep, PackStartOnAPackLatchesTheEntry) {
    StartWith({{0xE9, 1, 1, 0x0C, 0xE1}});
    VoiceState v = VoiceOn(0);
    Step(v);
    const ModuleAddress entry = module.layout.sampleData[1] + 324 + 0x100;
    const ChannelRegisters& c = tune.channels.registers[0];
    EXPECT_EQ(c.active, 0u);
    EXPECT_EQ(tune.replay.song.channelMask, 1);
    EXPECT_EQ(c.latchedData, ImageAt(entry));
    EXPECT_EQ(c.latchedLength, 8 * kWord);
    EXPECT_EQ(v.sampleStart, entry);
    EXPECT_EQ(v.repeatStart, 4);
    EXPECT_EQ(v.repeatLength, 3);
    EXPECT_EQ(v.repeatCountdown, 3);
    EXPECT_EQ(v.volume, 40);
    EXPECT_EQ(v.freqPos, 4);
    EXPECT_EQ(v.freqValue, 0x0C);
}

TEST_F(FreqSequenceStep, PackStartOnAPlainSlotOnlyRestartsTheChannel) {
    StartWith({{0xE9, 2, 0, 0x0C, 0xE1}});
    VoiceState v = VoiceOn(0);
    v.repeatStart = 6;
    v.repeatLength = 5;
    v.sampleStart = 1234;
    v.repeatCountdown = 0;
    Step(v);
    const ChannelRegisters& c = tune.channels.registers[0];
    EXPECT_EQ(c.active, 0u);
    EXPECT_EQ(tune.replay.song.channelMask, 1);
    EXPECT_EQ(c.latchedData, playing);
    EXPECT_EQ(c.latchedLength, 2 * kWord);
    EXPECT_EQ(v.sampleStart, 1234u);
    EXPECT_EQ(v.repeatStart, 6);
    EXPECT_EQ(v.repeatLength, 5);
    EXPECT_EQ(v.repeatCountdown, 0);
    EXPECT_EQ(v.volPos, 1);  // the volume data went on counting
    EXPECT_EQ(v.volCounter, 3);
    EXPECT_EQ(v.freqPos, 4);
    EXPECT_EQ(v.freqValue, 0x0C);
}

TEST_F(FreqSequenceStep, InstrumentStartOrChangeOnAPackPlaysItsBytes) {
    StartWith({{0xE2, 1, 0}, {0xE4, 1, 0}});
    for (const std::uint32_t n : {0u, 1u}) {
        VoiceState v = VoiceOn(n);
        Step(v);
        EXPECT_EQ(tune.channels.registers[0].latchedData, ImageAt(module.layout.sampleData[1]))
            << n;
        EXPECT_EQ(tune.channels.registers[0].latchedLength,
                  tune.replay.instrumentTable[1].length * kWord)
            << n;
    }
}

TEST_F(FreqSequenceStep, InstrumentChangeWaitsInTheRegisters) {
    StartWith({{0xE4, 3, 0x0C, 0xE1}});
    VoiceState v = VoiceOn(0);
    Step(v);
    const ChannelRegisters& c = tune.channels.registers[0];
    EXPECT_EQ(c.active, 1u);
    EXPECT_EQ(c.startData, playing);
    EXPECT_EQ(c.latchedData, ImageAt(module.layout.sampleData[3]));
    EXPECT_EQ(c.latchedLength, 4 * kWord);
    EXPECT_EQ(tune.replay.song.channelMask, 0);
    EXPECT_EQ(v.sampleStart, module.layout.sampleData[3]);
    EXPECT_EQ(v.repeatCountdown, 3);
    EXPECT_EQ(v.volPos, 1);
    EXPECT_EQ(v.volCounter, 3);
    EXPECT_EQ(v.freqPos, 3);
    EXPECT_EQ(v.freqValue, 0x0C);
}

TEST_F(FreqSequenceStep, VibratoAndBendCommandsSetTheirFieldsAndFetch) {
    StartWith({{0xE3, 5, 6, 0x0C}, {0xEA, 0xFE, 7, 0x0D}});
    VoiceState v = VoiceOn(0);
    v.vibValue = 9;
    v.vibFlags = 0x60;
    v.vibDelay = 10;  // keeps the vibrato still in this tick
    Step(v);
    EXPECT_EQ(v.vibSpeed, 5);
    EXPECT_EQ(v.vibDepth, 6);
    EXPECT_EQ(v.vibValue, 9);
    EXPECT_EQ(v.vibFlags, 0x60);
    EXPECT_EQ(v.freqPos, 4);
    EXPECT_EQ(v.freqValue, 0x0C);

    VoiceState w = VoiceOn(1);
    w.bendToggle = 0xFF;  // this tick's inversion makes it 0: no bend applied yet
    Step(w);
    EXPECT_EQ(w.bendSpeed, -2);
    EXPECT_EQ(w.bendTime, 7);
    EXPECT_EQ(w.portaValue, 0);
    EXPECT_EQ(w.freqPos, 4);
    EXPECT_EQ(w.freqValue, 0x0D);
}

// The replayer keeps periods within 113..3424 as unsigned numbers: a wrapped sum must come out at
// the top, not at the bottom.
TEST_F(FreqSequenceStep, PeriodAndVolumeAreClampedOnTheirWayToTheChannel) {
    StartWith({{0xE1}});
    struct ClampCase {
        std::uint8_t note;
        std::int16_t portaValue;
        std::uint32_t period;
    };
    const ClampCase cases[] = {
        {47, -1, 113},     // 112 becomes 113
        {47, 0, 113},      // 113 stays
        {47, -200, 3424},  // 65449 becomes 3424
        {60, 0, 3424},     // 3424
        {60, 1, 3424},     // 3425 becomes 3424
    };
    for (const ClampCase& c : cases) {
        VoiceState v = VoiceOn(0);
        v.note = c.note;
        v.portaValue = c.portaValue;
        v.volume = 110;
        Step(v);
        EXPECT_EQ(tune.channels.registers[0].period, c.period)
            << "note " << int{c.note} << " " << c.portaValue;
        EXPECT_EQ(tune.channels.registers[0].volume, 64u);
        EXPECT_EQ(v.volume, 110);
    }
}

}  // namespace
}  // namespace fc14test
