// Modules that break the format's limits: every read stays inside the image and gives 0
// past it, sound outside the image plays as silence, instrument and pack entry numbers out of
// range give silence, and a chain of jumps that would never end its pass is cut and ends it
// as an end mark would. Each case checks that outcome, not merely that nothing crashed; and
// long chains that do end must not be cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "replay/module_format.h"
#include "replay_fixture.h"

using namespace zantor;

namespace fc14test {
namespace {

using fc14build::FreqSequence;
using fc14build::PutBigEndian;
using fc14build::Square;

class BoundedAccess : public ReplayTest {
  protected:
    bool InImage(const std::uint8_t* data) const {
        return data >= module.bytes.data() && data < module.bytes.data() + module.bytes.size();
    }
    std::vector<std::int16_t> Render(std::int32_t count) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
        MixerRender(tune.mixer, tune.channels, samples.data(), count);
        return samples;
    }
    static bool Silent(const std::vector<std::int16_t>& samples) {
        return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
    }
    // Voice 0 about to read frequency sequence n, its channel's period and volume overwritten
    // (the replayer never writes a period of 1) so that the call's writes show.
    VoiceState VoiceOn(std::uint32_t n) {
        VoiceState v = tune.replay.voices[0];
        v.freqSeq = FreqSeqAt(n);
        v.freqValue = 7;
        v.note = 24;
        tune.channels.registers[0].period = 1;
        tune.channels.registers[0].volume = 99;
        return v;
    }
};

// One note on voice 0 at speed 1 that runs the given frequency sequence at volume 40.
ModuleParts OneNote(FreqSequence sequence) {
    ModuleParts parts = SoloParts({{0x18, 0}}, 1);
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {40, 0xE1}}};
    parts.freqSequences = {std::move(sequence)};
    parts.waveforms[0] = Square(16, 64);
    return parts;
}

TEST_F(BoundedAccess, BytesPastTheImageReadAsZero) {
    // Frequency sequence 0 is made the last two bytes of the image: the pass then reads on
    // past the end, where every byte is a pitch value of 0.
    module = fc14build::BuildModule(OneNote({}));
    const auto at = static_cast<std::uint32_t>(module.bytes.size());
    module.bytes.insert(module.bytes.end(), {0x33, 0x44});
    PutBigEndian(module.bytes, fc14::kFreqSeqOffsetField, 4, at);
    ASSERT_EQ(StartBuilt(), 1);
    const std::uint8_t values[] = {0x33, 0x44, 0, 0, 0};
    for (std::size_t tick = 0; tick < 5; ++tick) {
        FcTick(tune.replay, tune.channels);
        EXPECT_EQ(tune.replay.voices[0].freqValue, values[tick]) << "tick " << tick + 1;
        EXPECT_EQ(tune.replay.voices[0].freqPos, tick + 1) << "tick " << tick + 1;
    }
}

TEST_F(BoundedAccess, APatternPastTheImageIsEmpty) {
    ModuleParts parts = OneNote({0xE2, 10, 0x00, 0xE1});
    parts.sequence = {{.pattern = {200, 1, 1, 1}, .speed = 1}, {.pattern = {0, 1, 1, 1}}};
    ASSERT_EQ(Start(parts), 1);
    ASSERT_GT(PatternAt(200), module.bytes.size());
    // 32 rows of zeros: no note and no end mark, then row 1's pattern with its note.
    Ticks(32);
    EXPECT_EQ(tune.replay.voices[0].note, 0);
    EXPECT_EQ(tune.replay.voices[0].patternPos, 64);
    EXPECT_EQ(tune.channels.registers[0].active, 0u);
    FcTick(tune.replay, tune.channels);
    EXPECT_EQ(tune.replay.voices[0].pattern, PatternAt(0));
    EXPECT_EQ(tune.replay.voices[0].note, 0x18);
    EXPECT_EQ(tune.channels.registers[0].active, 1u);
}

TEST_F(BoundedAccess, SoundOutsideTheImagePlaysSilence) {
    struct OutsideCase {
        const char* what;
        std::uint32_t waveOffsetFromEnd;  // where the waveform area is moved to
    };
    const OutsideCase cases[] = {
        {"wholly past the end", 0},
        {"running over the end", 10},  // 32 bytes of waveform 0 from 10 before the end
    };
    for (const OutsideCase& c : cases) {
        module = fc14build::BuildModule(OneNote({0xE2, 10, 0x00, 0xE1}));
        PutBigEndian(module.bytes, fc14::kWaveOffsetField, 4,
                     static_cast<std::uint32_t>(module.bytes.size() - c.waveOffsetFromEnd));
        ASSERT_EQ(StartBuilt(), 1) << c.what;
        const std::vector<std::int16_t> samples = Render(4 * 441);
        EXPECT_EQ(tune.channels.registers[0].active, 1u) << c.what;
        EXPECT_EQ(tune.channels.registers[0].volume, 40u) << c.what;
        EXPECT_FALSE(InImage(tune.channels.registers[0].latchedData)) << c.what;
        EXPECT_FALSE(InImage(tune.mixer.places.channels[0].data)) << c.what;
        EXPECT_TRUE(Silent(samples)) << c.what;
    }
}

TEST_F(BoundedAccess, ARepeatPartOutsideTheImagePlaysSilence) {
    // Sample 0 is the last sound of the image; its repeat part starts inside it and runs past
    // the end of the image.
    ModuleParts parts = OneNote({0xE2, 0, 0x00, 0xE1});
    parts.waveforms[0].clear();
    parts.samples[0] = {
        .data = std::vector<std::uint8_t>(8, 50), .repeatStart = 4, .repeatLength = 100};
    ASSERT_EQ(Start(parts), 1);
    FcTick(tune.replay, tune.channels);
    EXPECT_TRUE(InImage(tune.channels.registers[0].startData));
    FcTick(tune.replay, tune.channels);  // the repeat part is latched at the end of this tick
    EXPECT_FALSE(InImage(tune.channels.registers[0].latchedData));
    // The render begins with tick 3. The sound's 8 bytes at period 428, 0.38 byte a sample,
    // last until sample 21; the repeat part after them is silence.
    const std::vector<std::int16_t> samples = Render(441);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 22,
                            [](std::int16_t s) { return s == 40 * 50; }));
    EXPECT_TRUE(Silent({samples.begin() + 22, samples.end()}));
}

TEST_F(BoundedAccess, InstrumentAndPackEntryNumbersOutOfRangeGiveSilence) {
    struct RangeCase {
        const char* what;
        FreqSequence sequence;
        std::uint16_t freqPos;
    };
    const RangeCase cases[] = {
        {"instrument 90", {0xE2, 90, 0x0C, 0xE1}, 3},
        {"instrument 255", {0xE2, 255, 0x0C, 0xE1}, 3},
        {"a change to instrument 200", {0xE2, 10, 0x00, 0xE4, 200, 0x0C, 0xE1}, 6},
        {"a pack in slot 90", {0xE9, 90, 0, 0x0C, 0xE1}, 4},
        {"pack entry 20", {0xE9, 1, 20, 0x0C, 0xE1}, 4},
        {"pack entry 255", {0xE9, 1, 255, 0x0C, 0xE1}, 4},
    };
    // Entry 0's data begin with what an entry record would hold (offset 0, 16 words), so
    // that reading "entry 20" from the data would play them rather than fall outside.
    std::vector<std::uint8_t> entryShaped = {0, 0, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0};
    entryShaped.resize(32, 100);
    for (const RangeCase& c : cases) {
        ModuleParts parts = OneNote(c.sequence);
        parts.samples[1].data = fc14build::BuildSamplePack({{.data = entryShaped}});
        ASSERT_EQ(Start(parts), 1) << c.what;
        // By the third tick any sound that played before the command has run out.
        const std::vector<std::int16_t> samples = Render(3 * 441);
        EXPECT_TRUE(Silent({samples.begin() + 882, samples.end()})) << c.what;
        EXPECT_EQ(tune.replay.voices[0].freqPos, c.freqPos) << c.what;
        EXPECT_EQ(tune.replay.voices[0].freqValue, 0x0C) << c.what;
        EXPECT_FALSE(InImage(tune.mixer.places.channels[0].data)) << c.what;
    }
}

// 0xE0 0 at byte 0 is no cycle: the byte it lands on is not tested for 0xE0 again, so the
// 0xE0 itself is fetched as a pitch value.
TEST_F(BoundedAccess, AJumpToItselfFetchesTheJump) {
    ASSERT_EQ(Start(OneNote({0xE0, 0x00, 0x05})), 1);
    VoiceState v = VoiceOn(0);
    FcRunFreqSequence(tune.replay, tune.channels, v, 0);
    EXPECT_EQ(v.freqValue, 0xE0);
    EXPECT_EQ(v.freqPos, 1);
}

TEST_F(BoundedAccess, AFrequencySequenceCycleEndsThePassAsAnEndMark) {
    struct CycleCase {
        const char* what;
        std::vector<FreqSequence> sequences;
    };
    const CycleCase cases[] = {
        {"a sequence change to itself", {{0xE7, 0}}},
        {"a cycle of three sequence changes", {{0xE7, 1}, {0xE7, 2}, {0xE7, 0}}},
        {"a hold of 0 and a jump back to it", {{0xE8, 0, 0xE0, 0}}},
        {"a jump onto a sequence change to itself", {{0xE0, 2, 0xE7, 0}}},
    };
    for (const CycleCase& c : cases) {
        ModuleParts parts = OneNote({});
        parts.freqSequences = c.sequences;
        ASSERT_EQ(Start(parts), 1) << c.what;
        VoiceState v = VoiceOn(0);
        v.volData = VolSeqAt(0) + 5;
        for (int tick = 1; tick <= 3; ++tick) {
            tune.channels.registers[0].period = 1;
            tune.channels.registers[0].volume = 99;
            FcRunFreqSequence(tune.replay, tune.channels, v, 0);
            EXPECT_EQ(v.freqValue, 7) << c.what << ", tick " << tick;
            EXPECT_EQ(v.freqSustain, 0) << c.what << ", tick " << tick;
            // Period and volume are written as at an end mark: note 24 + 7, volume 40.
            EXPECT_EQ(tune.channels.registers[0].period, periodTable[31]) << c.what;
            EXPECT_EQ(tune.channels.registers[0].volume, 40u) << c.what;
        }
    }
}

// A walk that comes back to a place stops at the first place it comes back to, not after a fixed
// number of jumps, so that a hostile file costs a tick no more than its loop.
TEST_F(BoundedAccess, AFrequencySequenceCycleIsCutWhereItFirstComesBack) {
    struct CutCase {
        const char* what;
        std::vector<FreqSequence> sequences;
        std::uint32_t sequence;  // where the voice stands after the pass
        std::uint16_t position;
    };
    const CutCase cases[] = {
        // 0, 2, 4, then 2 reached by the jump (untested), then 4 again.
        {"holds of 0 and a jump back between them", {{0xE8, 0, 0xE8, 0, 0xE0, 2}}, 0, 4},
        // Sequence 1 loops over its three places; the walk comes back to its byte 0.
        {"a loop of three places in the next sequence",
         {{0xE7, 1}, {0xE8, 0, 0xE8, 0, 0xE7, 1}},
         1,
         0},
        {"a jump onto a hold of 0 and back", {{0xE0, 4, 0x00, 0x00, 0xE8, 0, 0xE0, 4}}, 0, 4},
    };
    for (const CutCase& c : cases) {
        ModuleParts parts = OneNote({});
        parts.freqSequences = c.sequences;
        ASSERT_EQ(Start(parts), 1) << c.what;
        VoiceState v = VoiceOn(0);
        v.volData = VolSeqAt(0) + 5;
        FcRunFreqSequence(tune.replay, tune.channels, v, 0);
        EXPECT_EQ(v.freqSeq, FreqSeqAt(c.sequence)) << c.what;
        EXPECT_EQ(v.freqPos, c.position) << c.what;
        EXPECT_EQ(v.freqSustain, 0) << c.what;
    }
}

// The longest chain a well-formed module can hold: every one of the 256 frequency sequences
// holds 31 holds of 0 and a change to the next, and the last a pitch value. It never comes
// back to where it started, so its 8191 jumps must all be taken.
TEST_F(BoundedAccess, ALongChainThatEndsIsNotCut) {
    ModuleParts parts = OneNote({});
    parts.freqSequences.resize(256);
    for (std::size_t n = 0; n < 256; ++n) {
        FreqSequence& sequence = parts.freqSequences[n];
        for (int hold = 0; hold < 31; ++hold) {
            sequence.insert(sequence.end(), {0xE8, 0});
        }
        if (n < 255) {
            sequence.insert(sequence.end(), {0xE7, static_cast<std::uint8_t>(n + 1)});
        } else {
            sequence.push_back(0x15);
        }
    }
    ASSERT_EQ(Start(parts), 1);
    VoiceState v = VoiceOn(0);
    FcRunFreqSequence(tune.replay, tune.channels, v, 0);
    EXPECT_EQ(v.freqSeq, FreqSeqAt(255));
    EXPECT_EQ(v.freqValue, 0x15);
    EXPECT_EQ(v.freqPos, 63);
}

TEST_F(BoundedAccess, AVolumeDataCycleKeepsTheVolume) {
    struct CycleCase {
        const char* what;
        std::vector<std::uint8_t> data;
    };
    const CycleCase cases[] = {
        {"a jump to itself", {0xE0, 5}},
        {"two jumps to each other", {0xE0, 7, 0xE0, 5}},
    };
    for (const CycleCase& c : cases) {
        ModuleParts parts = OneNote({0xE1});
        parts.volumeSequences = {{.speed = 1, .data = c.data}};
        ASSERT_EQ(Start(parts), 1) << c.what;
        VoiceState v = VoiceReadingVolumeSequence(0);
        v.volume = 33;
        v.note = 24;
        for (int tick = 1; tick <= 3; ++tick) {
            EXPECT_EQ(FcRunVolumeAndPitch(tune.replay, v), 428) << c.what << ", tick " << tick;
            EXPECT_EQ(v.volume, 33) << c.what << ", tick " << tick;
        }
    }
}

// Two jumps to each other from the first data byte: the chain is cut when it comes back to the
// byte it started at.
TEST_F(BoundedAccess, AVolumeDataCycleIsCutWhereItFirstComesBack) {
    ModuleParts parts = OneNote({0xE1});
    parts.volumeSequences = {{.speed = 1, .data = {0xE0, 7, 0xE0, 5}}};
    ASSERT_EQ(Start(parts), 1);
    VoiceState v = VoiceReadingVolumeSequence(0);
    FcRunVolumeAndPitch(tune.replay, v);
    EXPECT_EQ(v.volPos, 0);
}

// A jump target below 5 is taken in 8 bits: 0xE0 2 goes on 253 bytes past the data's start,
// in the blocks after this one (here byte 2 of volume sequence 4).
TEST_F(BoundedAccess, AVolumeJumpBelowTheDataWrapsIn8Bits) {
    ModuleParts parts = OneNote({0xE1});
    parts.volumeSequences.resize(5);
    parts.volumeSequences[0] = {.speed = 1, .data = {0xE0, 2}};
    parts.volumeSequences[4].vibSpeed = 37;
    ASSERT_EQ(Start(parts), 1);
    VoiceState v = VoiceReadingVolumeSequence(0);
    FcRunVolumeAndPitch(tune.replay, v);
    EXPECT_EQ(v.volume, 37);
    EXPECT_EQ(v.volPos, 254);
}

// Jumps that land on jumps, each further on, until a volume: 29 jumps, all taken in one tick.
TEST_F(BoundedAccess, AVolumeJumpChainThatEndsIsNotCut) {
    std::vector<std::uint8_t> data;
    for (std::uint8_t target = 7; target <= 63; target += 2) {
        data.insert(data.end(), {0xE0, target});
    }
    data.push_back(44);
    ASSERT_EQ(data.size(), 59u);
    ModuleParts parts = OneNote({0xE1});
    parts.volumeSequences = {{.speed = 1, .data = data}};
    ASSERT_EQ(Start(parts), 1);
    VoiceState v = VoiceReadingVolumeSequence(0);
    FcRunVolumeAndPitch(tune.replay, v);
    EXPECT_EQ(v.volume, 44);
    EXPECT_EQ(v.volPos, 59);
}

}  // namespace
}  // namespace fc14test
