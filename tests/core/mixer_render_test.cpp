// The render loop: when it calls the tick, how a channel walks its segments (looping and
// one-shot), and the 16-bit sums of four channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mixer/mixer.h"
#include "test_tune.h"

using namespace zantor;

namespace {

constexpr std::uint32_t kOneByte = 32768;  // a step of one sample byte per output sample

std::vector<std::int16_t> Render(std::int32_t count) {
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(count), 0x5A5A);
    MixerRender(tune.mixer, tune.channels, buffer.data(), count);
    return buffer;
}

class MixerRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ChannelsReset(tune.channels);
        ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050), 1);
    }
    void TearDown() override { MixerFree(tune.mixer); }

    // Starts the mixer again with another callback or rate.
    static int Restart(TickCallback callback, std::uint32_t sampleRate = 22050) {
        MixerFree(tune.mixer);
        return MixerInit(tune.mixer, callback, nullptr, 50, sampleRate);
    }

    // Switches channel n on with the given sound, volume 1 (so a sample is its byte's value)
    // and step; the latched registers then hold the next segment.
    static void Play(std::int32_t n, const std::uint8_t* data, std::uint16_t words,
                     std::uint32_t step, const std::uint8_t* next, std::uint16_t nextWords) {
        MixerSetData(tune.channels, n, data);
        MixerSetLength(tune.channels, n, words);
        MixerControl(tune.channels, static_cast<std::uint16_t>(0x8000 | (1u << n)));
        MixerSetData(tune.channels, n, next);
        MixerSetLength(tune.channels, n, nextWords);
        MixerSetVolume(tune.channels, n, 1);
        MixerTakeWrites(tune.mixer, tune.channels);
        tune.mixer.steps[static_cast<std::size_t>(n)] = step;
    }
};

// Each tick sets channel 0's volume to a number of its own, over a sound of all 1s, so every
// output sample tells which tick's registers mixed it.
int ticksCalled = 0;
void NumberTheTick(void* /*context*/) {
    ++ticksCalled;
    MixerSetVolume(tune.channels, 0, static_cast<std::uint8_t>(ticksCalled % 64 + 1));
}

TEST_F(MixerRenderTest, TicksFallOnTheSampleClockAcrossCalls) {
    ASSERT_EQ(Restart(NumberTheTick), 1);
    static const std::uint8_t ones[4] = {1, 1, 1, 1};
    Play(0, ones, 2, kOneByte, ones, 2);
    ticksCalled = 0;

    // Where the ticks of two calls of 16384 fall (16384 = 37 x 441 + 67): the first call at
    // 0, 441, ..., 15876, the 67 samples after that without one; the second call at once,
    // then after 374 samples and every 441 on, its last 134 samples without one.
    std::vector<std::int32_t> tickStarts;
    for (std::int32_t k = 0; k < 37; ++k) {
        tickStarts.push_back(441 * k);
    }
    tickStarts.push_back(16384);
    for (std::int32_t k = 0; k < 36; ++k) {
        tickStarts.push_back(16384 + 374 + 441 * k);
    }
    ASSERT_EQ(tickStarts.back() + 441, 2 * 16384 - 134);

    std::vector<std::int16_t> output = Render(16384);
    EXPECT_EQ(ticksCalled, 37);
    const std::vector<std::int16_t> second = Render(16384);
    EXPECT_EQ(ticksCalled, 74);
    output.insert(output.end(), second.begin(), second.end());

    std::size_t tick = 0;
    for (std::int32_t i = 0; i < 2 * 16384; ++i) {
        while (tick < tickStarts.size() && tickStarts[tick] <= i) {
            ++tick;
        }
        ASSERT_EQ(output[static_cast<std::size_t>(i)], static_cast<std::int16_t>(tick % 64 + 1))
            << "sample " << i;
    }
    // The third call finds 134 samples of its period done: the tick comes with the 307 that
    // complete it, and not before a chunk that does not.
    Render(307);
    EXPECT_EQ(ticksCalled, 75);
    Render(1);
    EXPECT_EQ(ticksCalled, 75);
}

TEST_F(MixerRenderTest, ACallOfOneTickCallsItOnceAndTheNextCallBeginsWithOne) {
    ASSERT_EQ(Restart(NumberTheTick), 1);
    static const std::uint8_t ones[4] = {1, 1, 1, 1};
    Play(0, ones, 2, kOneByte, ones, 2);
    ticksCalled = 0;
    EXPECT_EQ(Render(441)[0], 2);
    EXPECT_EQ(ticksCalled, 1);
    EXPECT_EQ(tune.mixer.tickSampleCount, 0u);
    EXPECT_EQ(Render(441)[0], 3);  // the second tick came before its first sample
    EXPECT_EQ(ticksCalled, 2);
    Render(440);
    EXPECT_EQ(ticksCalled, 2);
    Render(1);
    EXPECT_EQ(ticksCalled, 3);
}

TEST_F(MixerRenderTest, ChannelsOffGiveZerosAndTicksStillCome) {
    ASSERT_EQ(Restart(NumberTheTick), 1);
    ticksCalled = 0;
    tune.channels.registers[0].active = 0;  // the ticks set a volume; nothing may sound
    const std::vector<std::int16_t> output = Render(4410);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(ticksCalled, 10);
}

TEST_F(MixerRenderTest, ACountBelowOneDoesNothing) {
    ASSERT_EQ(Restart(NumberTheTick), 1);
    ticksCalled = 0;
    tune.mixer.tickSampleCount = 440;
    for (const std::int32_t count : {0, -1, -16384}) {
        std::int16_t guard = 0x1234;
        MixerRender(tune.mixer, tune.channels, &guard, count);
        EXPECT_EQ(guard, 0x1234);
    }
    EXPECT_EQ(ticksCalled, 0);
    EXPECT_EQ(tune.mixer.tickSampleCount, 440u);
}

TEST_F(MixerRenderTest, ChannelSwitchedOnAfterResetPlaysTheSilentWord) {
    MixerControl(tune.channels, 0x800F);
    for (std::int32_t n = 0; n < 4; ++n) {
        MixerSetVolume(tune.channels, n, 64);
        MixerSetPeriod(tune.channels, n, 113);
    }
    const std::vector<std::int16_t> output = Render(2000);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(MixerRenderTest, FourFullChannelsStayWithin16Bits) {
    struct SumCase {
        std::uint8_t byte;
        std::int16_t sum;
    };
    for (const SumCase c : {SumCase{0x80, -32768}, SumCase{0x7F, 32512}}) {
        const std::uint8_t sound[2] = {c.byte, c.byte};
        for (std::int32_t n = 0; n < 4; ++n) {
            Play(n, sound, 1, 0, sound, 1);
            MixerSetVolume(tune.channels, n, 64);
        }
        const std::vector<std::int16_t> output = Render(100);
        EXPECT_TRUE(
            std::all_of(output.begin(), output.end(), [&](std::int16_t s) { return s == c.sum; }))
            << "byte " << int{c.byte} << ": first sample " << output[0];
    }
}

TEST_F(MixerRenderTest, LoopingCarriesTheOvershootIntoTheLatchedSegment) {
    static const std::uint8_t first[4] = {10, 11, 12, 13};
    static const std::uint8_t next[4] = {20, 21, 22, 23};
    Play(0, first, 2, 3 * kOneByte, next, 2);
    // Three bytes a sample: 0, 3, then 6 is 2 into the next segment, 5 is 1, 4 is 0, 3, 6 is 2.
    const std::vector<std::int16_t> output = Render(7);
    EXPECT_EQ(output, (std::vector<std::int16_t>{10, 13, 22, 21, 20, 23, 22}));
    EXPECT_EQ(tune.mixer.places.channels[0].data, next);
    EXPECT_EQ(tune.mixer.places.channels[0].length, 131072u);
    EXPECT_EQ(tune.mixer.places.channels[0].position, 1 * kOneByte);
    EXPECT_EQ(tune.channels.registers[0].active, 1u);
}

TEST_F(MixerRenderTest, LoopingKeepsReadingFromOneSegmentUntilTheNextEnds) {
    static const std::uint8_t sound[6] = {1, 2, 3, 4, 5, 6};
    static const std::uint8_t next[4] = {7, 8, 9, 10};
    Play(0, sound, 3, kOneByte, next, 2);
    const std::vector<std::int16_t> output = Render(12);
    EXPECT_EQ(output, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 7, 8}));
}

// A short looping segment is played from a copy kept from chunk to chunk; a new module after a
// reset may hold other bytes where the last one's segment lay, and must be heard.
TEST_F(MixerRenderTest, AResetForgetsTheCopiesOfShortLoops) {
    static std::uint8_t sound[4] = {1, 2, 3, 4};
    for (const std::int16_t first : {1, 9}) {
        sound[0] = static_cast<std::uint8_t>(first);
        ChannelsReset(tune.channels);
        Play(0, sound, 2, kOneByte, sound, 2);
        const std::vector<std::int16_t> output = Render(2 * 441);
        for (std::size_t i = 0; i < output.size(); ++i) {
            const std::int16_t expected = i % 4 == 0 ? first : static_cast<std::int16_t>(i % 4 + 1);
            ASSERT_EQ(output[i], expected) << "first byte " << first << ", sample " << i;
        }
    }
}

// The position after a wrap must lie inside the new segment whatever the step, or the next
// read lands past it: at 5000 samples per second period 80 steps 8.9 bytes per sample.
TEST_F(MixerRenderTest, LoopingWrapStaysInsideTheSegmentForAnyStep) {
    ASSERT_EQ(Restart(nullptr, 5000), 1);
    struct Sounds {
        std::uint8_t first[4] = {1, 1, 1, 1};
        std::uint8_t next[4] = {2, 2, 2, 2};
        std::uint8_t after[64] = {};
    } sounds;
    std::fill(std::begin(sounds.after), std::end(sounds.after), std::uint8_t{99});
    Play(0, sounds.first, 2, 0, sounds.next, 2);
    MixerSetPeriod(tune.channels, 0, 80);
    MixerTakeWrites(tune.mixer, tune.channels);
    ASSERT_GT(tune.mixer.steps[0], 131072u);
    const std::vector<std::int16_t> output = Render(200);
    EXPECT_EQ(output[0], 1);
    for (std::size_t i = 1; i < output.size(); ++i) {
        ASSERT_EQ(output[i], 2) << "sample " << i;
    }
}

TEST_F(MixerRenderTest, OneShotStopsForTheRestOfTheCall) {
    static const std::uint8_t sound[4] = {10, 11, 12, 13};
    static const std::uint8_t next[2] = {30, 31};
    Play(0, sound, 2, kOneByte, next, 1);
    const std::vector<std::int16_t> output = Render(10);
    EXPECT_EQ(output, (std::vector<std::int16_t>{10, 11, 12, 13, 0, 0, 0, 0, 0, 0}));
    const ChannelPlace& c = tune.mixer.places.channels[0];
    EXPECT_EQ(tune.channels.registers[0].active, 1u);
    EXPECT_EQ(tune.mixer.steps[0], 0u);
    EXPECT_EQ(c.position, 0u);
    EXPECT_EQ(c.data, next);
    EXPECT_EQ(c.length, 65536u);
    // Standing at the latched segment's first byte, the channel adds it to every later sample.
    const std::vector<std::int16_t> later = Render(5);
    EXPECT_EQ(later, (std::vector<std::int16_t>{30, 30, 30, 30, 30}));
}

TEST_F(MixerRenderTest, OneShotEndingMidChunkSilencesOnlyThatChunksRest) {
    static const std::uint8_t sound[4] = {10, 11, 12, 13};
    static const std::uint8_t next[2] = {0, 0};
    static const std::uint8_t other[2] = {1, 1};
    Play(0, sound, 2, kOneByte, next, 1);
    Play(1, other, 1, 0, other, 2);  // a second channel keeps sounding 1 in every sample
    const std::vector<std::int16_t> output = Render(8);
    EXPECT_EQ(output, (std::vector<std::int16_t>{11, 12, 13, 14, 1, 1, 1, 1}));
}

TEST_F(MixerRenderTest, LatchedLengthZeroSoundsOnlyTheFirstSampleOfEachChunk) {
    static const std::uint8_t sound[4] = {10, 11, 12, 13};
    static const std::uint8_t next[2] = {7, 8};
    Play(0, sound, 2, kOneByte, next, 0);
    const std::vector<std::int16_t> output = Render(3 * 441);
    for (std::size_t i = 0; i < output.size(); ++i) {
        std::int16_t expected = 0;
        if (i < 4) {
            expected = static_cast<std::int16_t>(10 + i);
        } else if (i == 441 || i == 882) {
            expected = 7;
        }
        ASSERT_EQ(output[i], expected) << "sample " << i;
    }
}

// A ramp whose byte values are their offsets shows where the position stands in each sample.
std::uint8_t ramp[128];
void SlowDownAtTheSecondTick(void* /*context*/) {
    if (++ticksCalled == 2) {
        MixerSetPeriod(tune.channels, 0, 428);
    }
}

TEST_F(MixerRenderTest, APeriodWrittenInATickGovernsTheNextChunkFromWhereItStands) {
    ASSERT_EQ(Restart(SlowDownAtTheSecondTick), 1);
    for (std::size_t i = 0; i < 128; ++i) {
        ramp[i] = static_cast<std::uint8_t>(i);
    }
    Play(0, ramp, 64, kOneByte, ramp, 64);
    ticksCalled = 0;
    const std::vector<std::int16_t> output = Render(882);
    EXPECT_EQ(output[0], 0);
    EXPECT_EQ(output[127], 127);
    EXPECT_EQ(output[128], 0);
    EXPECT_EQ(output[440], 440 % 128);
    // From sample 441 on the step is 12428: 57 at position 57, then +0.38 byte a sample.
    EXPECT_EQ(output[441], 57);
    EXPECT_EQ(output[442], 57);
    EXPECT_EQ(output[443], 57);
    EXPECT_EQ(output[444], 58);
}

TEST_F(MixerRenderTest, NoCallbackStillKeepsTheTickCount) {
    Render(500);
    EXPECT_EQ(tune.mixer.tickSampleCount, 59u);
}

}  // namespace
