// One voice's volume and period, tick by tick: volume data with holds, jumps and slides, the
// period table, the vibrato triangle and its octave scale, portamento and pitch bend.
#include <gtest/gtest.h>

#include <vector>

#include "replay_fixture.h"

using namespace zantor;

namespace fc14test {
namespace {

// Builds single voices in a known state, ticks them by hand and compares every result with worked
// values. The helpers load a one-sequence module into the shared tune and return a local voice. A
// test then sets the fields it studies and passes that voice with tune.replay to
// FcRunVolumeAndPitch, which returns the tick's period and leaves volume, counters and toggles in
// the voice for the next call. Each helper call starts a module again, so finish with one voice
// before building the next.
class VolumeAndPitch : public ReplayTest {
  protected:
    // A voice at note index 'note' reading the given volume data from its start, as the
    // frequency sequence's restart leaves it: volPos 0, volCounter 1. No vibrato, no
    // portamento, no bend.
    VoiceState VoiceReading(std::vector<std::uint8_t> data, std::uint8_t volSpeed,
                            std::uint8_t note = 24) {
        ModuleParts parts = SoloParts({}, 0);
        parts.volumeSequences = {{.speed = volSpeed, .data = std::move(data)}};
        // A fatal ASSERT cannot stand in a function that returns a value, so a failed start is
        // only recorded here and the helper runs on.
        EXPECT_EQ(Start(parts), 1);
        VoiceState v = VoiceReadingVolumeSequence(0, volSpeed);
        v.note = note;
        return v;
    }
    // A voice that holds its volume and plays note 'note' with the given vibrato, as a note
    // start leaves it: the position at the centre, falling.
    VoiceState VoiceWithVibrato(std::uint8_t note, std::uint8_t depth, std::uint8_t speed) {
        // The end mark 0xE1 as the only data keeps the volume still, so that only the period
        // moves.
        VoiceState v = VoiceReading({0xE1}, 1, note);
        v.vibDepth = depth;
        // The position runs from 0 to twice the depth, so the depth itself is the centre, where
        // the offset is 0.
        v.vibValue = depth;
        v.vibSpeed = speed;
        v.vibFlags = 0x40;
        return v;
    }
};

// The length of volumes sets how many ticks a case runs. slideTimes is either empty, and then
// unchecked, or as long as volumes, since both are indexed by the same tick.
struct VolumeCase {
    const char* what;
    std::vector<std::uint8_t> data;
    std::uint8_t volSpeed;
    std::uint8_t slideToggle;
    std::vector<std::uint8_t> volumes;     // after each call
    std::vector<std::uint8_t> slideTimes;  // after each call, where the case says
};

TEST_F(VolumeAndPitch, VolumeDataStepByStep) {
    // At speed 2 the hold command is read at tick 3, its count of 2 takes ticks 4 and 5, and only
    // then does the speed counter go on, so 20 comes at tick 7. A rising slide keeps 120 but turns
    // 130 into 0 and drops its remaining time, as 1 - 2 does; both results have bit 7 set in 8
    // bits. Jump operands count from 5: 6 reaches data index 1, and 0x45 keeps its low six bits,
    // 5, and reaches index 0.
    const VolumeCase cases[] = {
        {"a hold is counted from the next tick",
         {10, 0xE8, 2, 20, 0xE1},
         1,
         0,
         {10, 10, 10, 10, 20, 20},
         {}},
        {"a hold at speed 2", {10, 0xE8, 2, 20, 0xE1}, 2, 0, {10, 10, 10, 10, 10, 10, 20, 20}, {}},
        {"a hold of 0 takes one step", {10, 0xE8, 0, 20, 0xE1}, 1, 0, {10, 10, 20, 20}, {}},
        {"the end mark keeps the volume", {33, 0xE1, 10}, 1, 0, {33, 33, 33, 33}, {}},
        {"bytes that are no volume command set the volume",
         {0xE9, 0xE2, 0xFF, 0xE1},
         1,
         0,
         {0xE9, 0xE2, 0xFF, 0xFF},
         {}},
        {"a slide acts on every second tick",
         {10, 0xEA, 0xFD, 3, 30, 0xE1},
         1,
         0,
         {10, 7, 7, 4, 4, 1, 30, 30},
         {0, 2, 2, 1, 1, 0, 0, 0}},
        {"a slide after an odd number of slide steps waits a tick",
         {10, 0xEA, 0xFD, 3, 30, 0xE1},
         1,
         0xFF,
         {10, 10, 7, 7, 4, 4, 1, 30},
         {0, 3, 2, 2, 1, 1, 0, 0}},
        {"an upward slide passes 64 and ends at silence",
         {100, 0xEA, 10, 5},
         1,
         0,
         {100, 110, 110, 120, 120, 0},
         {0, 4, 4, 3, 3, 0}},
        {"a downward slide ends at silence below 0",
         {3, 0xEA, 0xFE, 5},
         1,
         0,
         {3, 1, 1, 0},
         {0, 4, 4, 0}},
        {"a slide of time 0 wraps to 255",
         {10, 0xEA, 1, 0, 30},
         1,
         0,
         {10, 11, 11, 12, 12, 13},
         {0, 255, 255, 254, 254, 253}},
        {"a slide of time 0 that waits does nothing",
         {10, 0xEA, 1, 0, 30, 0xE1},
         1,
         0xFF,
         {10, 10, 30, 30},
         {0, 0, 0, 0}},
        {"a jump reads its target in the same tick",
         {10, 20, 0xE0, 6},
         1,
         0,
         {10, 20, 20, 20, 20},
         {}},
        {"a jump target is masked to the block",
         {10, 20, 0xE0, 0x45},
         1,
         0,
         {10, 20, 10, 20, 10, 20},
         {}},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.what);
        VoiceState v = VoiceReading(c.data, c.volSpeed);
        // The toggle does not flip on ticks without a slide: from 0 a slide read at tick 2 acts at
        // once, from 0xFF it waits until tick 3.
        v.volSlideToggle = c.slideToggle;
        for (std::size_t tick = 0; tick < c.volumes.size(); ++tick) {
            FcRunVolumeAndPitch(tune.replay, v);
            EXPECT_EQ(v.volume, c.volumes[tick]) << "tick " << tick + 1;
            if (!c.slideTimes.empty()) {
                EXPECT_EQ(v.volSlideTime, c.slideTimes[tick]) << "tick " << tick + 1;
            }
        }
    }
}

// The counter starts at 1, so tick 1 reads 10 and reloads it with 0. The next decrement wraps to
// 255, which puts the following reads 256 ticks apart, at ticks 257 and 513.
TEST_F(VolumeAndPitch, VolumeSpeedZeroStepsEvery256Ticks) {
    VoiceState v = VoiceReading({10, 20, 30}, 0);
    for (int tick = 1; tick <= 513; ++tick) {
        FcRunVolumeAndPitch(tune.replay, v);
        const std::uint8_t expected = tick < 257 ? 10 : tick < 513 ? 20 : 30;
        // ASSERT ends the test at the first wrong tick instead of reporting hundreds that follow
        // from it.
        ASSERT_EQ(v.volume, expected) << "tick " << tick;
    }
}

// The slide speed is 0, so the volume stays 10 throughout and only the tick at which 30 appears
// shows how long the slide lasted: 2 + 2 * 255 = 512 ticks before it.
TEST_F(VolumeAndPitch, SlideOfTimeZeroRunsFor255MoreSteps) {
    VoiceState v = VoiceReading({10, 0xEA, 0, 0, 30}, 1);
    // Tick 2 wraps the time to 255; the steps at ticks 4, 6, ..., 512 count it down to 0; the
    // data go on at tick 513.
    for (int tick = 1; tick <= 513; ++tick) {
        FcRunVolumeAndPitch(tune.replay, v);
        ASSERT_EQ(v.volume, tick < 513 ? 10 : 30) << "tick " << tick;
    }
}

// Ticks 1 and 2 use up the hold and leave the slide's time and toggle alone. The slide then acts
// at ticks 3 and 5, 10 to 15 to 20, just as if it had started at tick 3.
TEST_F(VolumeAndPitch, AHoldKeepsARunningSlideWaiting) {
    VoiceState v = VoiceReading({0xE1}, 1);
    v.volume = 10;
    v.volSustain = 2;
    v.volSlideSpeed = 5;
    v.volSlideTime = 2;
    const std::uint8_t volumes[] = {10, 10, 15, 15, 20, 20};
    for (const std::uint8_t expected : volumes) {
        FcRunVolumeAndPitch(tune.replay, v);
        EXPECT_EQ(v.volume, expected);
    }
    EXPECT_EQ(v.volSustain, 0);
    EXPECT_EQ(v.volSlideTime, 0);
}

TEST(PeriodTable, FourOctavesThenItsRepeats) {
    const std::uint16_t fourOctaves[48] = {
        1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906, 856, 808, 762, 720,
        678,  640,  604,  570,  538,  508,  480,  453,  428,  404,  381, 360, 339, 320, 302, 285,
        269,  254,  240,  226,  214,  202,  190,  180,  170,  160,  151, 143, 135, 127, 120, 113};
    for (std::size_t i = 0; i < 48; ++i) {
        EXPECT_EQ(periodTable[i], fourOctaves[i]) << i;
    }
    // The octave after the fourth does not go on falling: it stays at the lowest period, 113.
    for (std::size_t i = 48; i < 60; ++i) {
        EXPECT_EQ(periodTable[i], 113) << i;
    }
    // One and two octaves below index 0, then the first 44 entries once more.
    for (std::size_t i = 60; i < 72; ++i) {
        EXPECT_EQ(periodTable[i], 2 * fourOctaves[i - 60]) << i;
        EXPECT_EQ(periodTable[i + 12], 4 * fourOctaves[i - 60]) << i + 12;
    }
    // Only 44 entries fit before index 127, so the table ends on entry 43, 143, and not on 113.
    for (std::size_t i = 84; i < 128; ++i) {
        EXPECT_EQ(periodTable[i], fourOctaves[i - 84]) << i;
    }
}

// Bit 7 of the pitch value chooses a fixed note, whose low seven bits are the index. Otherwise
// pitch value, note and transpose are added and the low seven bits of the sum are kept, so the
// index stays within the 128 entries even when the sum is negative.
TEST_F(VolumeAndPitch, BasePeriodFromNoteTransposeAndPitchValue) {
    struct PeriodCase {
        std::uint8_t freqValue;
        std::uint8_t note;
        std::int8_t transpose;
        std::uint16_t period;
    };
    const PeriodCase cases[] = {
        {0x80 + 50, 5, -10, 113},  // a fixed note ignores note and transpose
        {0x80 + 50, 127, 100, 113},
        {0xE1, 24, 0, 808},  // a command byte as a fixed note: index 97
        {0, 5, -10, 180},    // 5 - 10 wraps to index 123
        {10, 120, 0, 1524},  // 130 is index 2
        {0, 24, 0, 428},
        {12, 24, 0, 214},
        {0x7F, 1, 0, 1712},  // 128 is index 0
        {0, 60, 0, 3424},
        {100, 100, 100, 135},  // 300 in 8 bits is 44
    };
    for (const PeriodCase& c : cases) {
        VoiceState v = VoiceReading({0xE1}, 1, c.note);
        v.freqValue = c.freqValue;
        v.transpose = c.transpose;
        // The int casts make the message show numbers, as a stream prints 8-bit integers as
        // characters.
        EXPECT_EQ(FcRunVolumeAndPitch(tune.replay, v), c.period)
            << "pitch value " << int{c.freqValue} << ", note " << int{c.note} << ", transpose "
            << int{c.transpose};
    }
}

TEST_F(VolumeAndPitch, VibratoRunsATriangleAroundTheNote) {
    struct VibratoCase {
        std::uint8_t note, depth, speed;
        std::uint16_t base;
        std::vector<std::uint8_t> positions;
        std::vector<std::int32_t> offsets;
    };
    // At index 13 one position step is worth 8 period units, so position 1 against centre 4 gives
    // -24. The two ends turn differently. A fall that lands exactly on 0 turns only on the next
    // tick, when it would go below, so depth 3 shows 0 twice; a rise turns as soon as it reaches
    // the top, so 6 shows once.
    const VibratoCase cases[] = {
        {13,
         4,
         3,
         808,
         {1, 0, 3, 6, 8, 5, 2, 0, 3, 6},
         {-24, -32, -8, 16, 32, 8, -16, -32, -8, 16}},
        {50, 3, 3, 113, {0, 0, 3, 6, 3, 0, 0, 3}, {-3, -3, 0, 3, 0, -3, -3, 0}},
    };
    for (const VibratoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << int{c.depth} << " at index " << int{c.note});
        VoiceState v = VoiceWithVibrato(c.note, c.depth, c.speed);
        for (std::size_t tick = 0; tick < c.positions.size(); ++tick) {
            const std::uint16_t period = FcRunVolumeAndPitch(tune.replay, v);
            EXPECT_EQ(v.vibValue, c.positions[tick]) << "tick " << tick + 1;
            EXPECT_EQ(period, static_cast<std::uint16_t>(c.base + c.offsets[tick]))
                << "tick " << tick + 1;
        }
    }
}

// The factor halves with each octave of the index and stays 1 from 48 up. It follows the index and
// not the period: 0 and 84 both have period 1712, yet the same position gives 1664 at 0 and 1709
// at 84.
TEST_F(VolumeAndPitch, VibratoScalesByTheOctaveOfTheIndex) {
    const std::pair<std::uint8_t, int> factors[] = {{0, 16}, {11, 16}, {12, 8}, {23, 8}, {24, 4},
                                                    {35, 4}, {36, 2},  {47, 2}, {48, 1}, {59, 1},
                                                    {60, 1}, {83, 1},  {84, 1}, {127, 1}};
    for (const auto& [index, factor] : factors) {
        VoiceState v = VoiceWithVibrato(index, 4, 3);  // the first tick moves to 1: offset -3
        EXPECT_EQ(FcRunVolumeAndPitch(tune.replay, v), periodTable[index] - 3 * factor)
            << "index " << int{index};
    }
}

// Each delay tick lowers vibDelay and leaves the position at the centre, so the plain period 808
// is heard three times and the first move comes at tick 4.
TEST_F(VolumeAndPitch, VibratoDelayHoldsThePositionFirst) {
    VoiceState v = VoiceWithVibrato(13, 4, 3);
    v.vibDelay = 3;
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_EQ(FcRunVolumeAndPitch(tune.replay, v), 808) << "tick " << tick;
        EXPECT_EQ(v.vibValue, 4);
        EXPECT_EQ(v.vibDelay, 3 - tick);
    }
    EXPECT_EQ(FcRunVolumeAndPitch(tune.replay, v), 808 - 24);
    EXPECT_EQ(v.vibValue, 1);
}

// A depth of 128 or more wraps the top in 8 bits; the offset is then taken from half the
// wrapped top, not from the depth.
TEST_F(VolumeAndPitch, VibratoWithADeepDepthUsesTheWrappedTop) {
    struct DeepCase {
        std::uint8_t value, flags, speed;
        std::uint8_t position;
        std::uint16_t period;
    };
    // A fall is not held to the wrapped top: 200 goes to 190 although the top is 144. In the last
    // case 250 + 10 = 260 becomes 4, which is below 144 and so is not stopped.
    const DeepCase cases[] = {
        {200, 0x40, 10, 190, 113 + 190 - 72},  // top 400 AND 255 = 144, centre 72
        {140, 0x60, 10, 144, 113 + 72},        // rising past the top stops at it
        {250, 0x60, 10, 4, 113 + 4 - 72},      // the rise wraps in 8 bits below the top
    };
    for (const DeepCase& c : cases) {
        // Index 48 has factor 1 and period 113, so the offset shows in the period unscaled.
        VoiceState v = VoiceWithVibrato(48, 200, c.speed);
        // Replaces the centre position and falling direction set by the helper; 0x60 is the rising
        // counterpart of 0x40.
        v.vibValue = c.value;
        v.vibFlags = c.flags;
        EXPECT_EQ(FcRunVolumeAndPitch(tune.replay, v), c.period) << "from " << int{c.value};
        EXPECT_EQ(v.vibValue, c.position) << "from " << int{c.value};
    }
}

TEST_F(VolumeAndPitch, PortamentoActsOnEverySecondTick) {
    struct PortaCase {
        std::uint8_t param;
        std::vector<std::int16_t> values;
    };
    // Parameters up to 31 are subtracted from the period offset; above that the low five bits are
    // added. So 33 adds 1, 32 and 64 add 0, and 0x9F adds 31.
    const PortaCase cases[] = {
        {1, {-1, -1, -2, -2}}, {33, {1, 1, 2, 2}}, {31, {-31, -31, -62, -62}},
        {32, {0, 0, 0, 0}},    {64, {0, 0, 0, 0}}, {0x9F, {31, 31, 62, 62}},
        {0, {0, 0, 0, 0}},
    };
    for (const PortaCase& c : cases) {
        VoiceState v = VoiceReading({0xE1}, 1, 24);
        v.portaParam = c.param;
        for (std::size_t tick = 0; tick < c.values.size(); ++tick) {
            const std::uint16_t period = FcRunVolumeAndPitch(tune.replay, v);
            EXPECT_EQ(v.portaValue, c.values[tick])
                << "param " << int{c.param} << ", tick " << tick + 1;
            EXPECT_EQ(period, 428 + c.values[tick]) << "param " << int{c.param};
        }
    }
}

// 113 - 200 is -87, which is 65536 - 87 = 65449 as an unsigned period. The stored offset wraps
// too: 32767 + 1 becomes -32768.
TEST_F(VolumeAndPitch, ThePeriodSumWrapsIn16Bits) {
    VoiceState v = VoiceReading({0xE1}, 1, 47);
    v.portaValue = -200;
    EXPECT_EQ(FcRunVolumeAndPitch(tune.replay, v), 65449);

    VoiceState w = VoiceReading({0xE1}, 1, 47);
    w.portaValue = 32767;
    w.portaParam = 33;
    FcRunVolumeAndPitch(tune.replay, w);
    EXPECT_EQ(w.portaValue, -32768);
}

// A bend acts on every second tick and only while its time lasts.
TEST_F(VolumeAndPitch, PitchBendRunsForItsTime) {
    struct BendCase {
        std::int8_t speed;
        std::uint8_t time;
        std::vector<std::int16_t> values;
        std::vector<std::uint8_t> times;
    };
    // The speed is subtracted, so a positive bend lowers the period. Time drops only on acting
    // ticks: a time of 2 is spent at ticks 1 and 3, and the offset reached, -10, then stays.
    const BendCase cases[] = {
        {5, 2, {-5, -5, -10, -10, -10, -10}, {1, 1, 0, 0, 0, 0}},
        {-3, 1, {3, 3, 3, 3}, {0, 0, 0, 0}},
        {7, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const BendCase& c : cases) {
        VoiceState v = VoiceReading({0xE1}, 1, 24);
        v.bendSpeed = c.speed;
        v.bendTime = c.time;
        for (std::size_t tick = 0; tick < c.values.size(); ++tick) {
            const std::uint16_t period = FcRunVolumeAndPitch(tune.replay, v);
            EXPECT_EQ(v.portaValue, c.values[tick])
                << "speed " << int{c.speed} << ", tick " << tick + 1;
            EXPECT_EQ(v.bendTime, c.times[tick])
                << "speed " << int{c.speed} << ", tick " << tick + 1;
            EXPECT_EQ(period, 428 + c.values[tick]);
        }
    }
}

// Both effects add into portaValue and start with their toggles at 0, so they act together at
// ticks 1, 3 and 5, each time by -1 - 2 = -3.
TEST_F(VolumeAndPitch, PortamentoAndBendShareTheirTicks) {
    VoiceState v = VoiceReading({0xE1}, 1, 24);
    v.portaParam = 1;
    v.bendSpeed = 2;
    v.bendTime = 5;
    const std::int16_t values[] = {-3, -3, -6, -6, -9};
    for (const std::int16_t expected : values) {
        FcRunVolumeAndPitch(tune.replay, v);
        EXPECT_EQ(v.portaValue, expected);
    }
    // Five ticks flip each toggle an odd number of times, from 0 to 0xFF.
    EXPECT_EQ(v.portaToggle, 0xFF);
    EXPECT_EQ(v.bendToggle, 0xFF);
}

}  // namespace
}  // namespace fc14test
