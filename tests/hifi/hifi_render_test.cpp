// The hi-fi renderer's timing and channels: ticks at exactly 50 a second at any rate, a sound
// that does not depend on how it is cut into calls, register writes that govern from the next
// tick, the true period's pitch, and the exact mixer's one-shot behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hifi_fixture.h"
#include "spectrum.h"

using namespace zantor;

namespace {

constexpr double kChannelClock = 3579546.0;

HifiFormat HardStereo(std::uint32_t rate) {
    return {.rate = rate, .channels = 2, .separation = 100, .filter = HifiFilter::none};
}

// The frame before which tick k (from 0) runs: k x rate / 50, the fraction carried.
std::uint64_t TickFrame(std::uint64_t k, std::uint32_t rate) {
    return k * rate / ZANTOR_TICK_RATE;
}

TEST(HifiTicks, FallFiftyTimesASecondAtAnyRate) {
    for (const std::uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u, 191999u}) {
        SCOPED_TRACE(rate);
        HifiFixture fixture;
        fixture.InitHifi(HardStereo(rate));
        std::vector<std::int16_t> out(std::size_t{kHifiBlock} * 8);
        std::uint64_t rendered = 0;
        for (const std::uint64_t k : {1ull, 2ull, 3ull, 49ull, 50ull, 51ull, 499ull}) {
            // Up to the frame just before tick k, then that frame.
            const std::uint64_t before = TickFrame(k, rate);
            while (rendered < before) {
                const auto n = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(before - rendered, kHifiBlock * 4));
                HifiRender(fixture.tune().channels, fixture.state(), out.data(), n);
                rendered += n;
            }
            EXPECT_EQ(fixture.ticks, k) << "before frame " << before;
            HifiRender(fixture.tune().channels, fixture.state(), out.data(), 1);
            ++rendered;
            EXPECT_EQ(fixture.ticks, k + 1) << "at frame " << before;
        }
    }
}

TEST(HifiRender, DoesNotDependOnTheCallSizes) {
    HifiFixture fixture;
    const std::vector<std::uint8_t> wave = SineWave();
    fixture.onTick = [](Tune& tune, std::uint32_t tick) {
        MixerSetVolume(tune.channels, 0, static_cast<std::uint8_t>(64 - tick % 64));
        MixerSetPeriod(tune.channels, 0, static_cast<std::uint16_t>(113 + 17 * tick % 2000));
    };
    const HifiFormat format{44100, 2, 30, HifiFilter::a500Led};
    fixture.Play(0, wave, 300, 64);
    fixture.Play(1, wave, 3000, 40);
    const std::vector<std::int16_t> whole = fixture.RenderHifi(format, 44100 * 2);
    HifiFixture cut;
    cut.onTick = fixture.onTick;
    cut.Play(0, wave, 300, 64);
    cut.Play(1, wave, 3000, 40);
    EXPECT_EQ(cut.RenderHifi(format, 44100 * 2, {1, 7, 333, 4099, 882}), whole);
}

TEST(HifiRender, RegisterWritesGovernFromTheNextTick) {
    HifiFixture fixture;
    const std::vector<std::uint8_t> flat(32, 64);
    constexpr std::uint32_t kRate = 8000;
    constexpr std::uint32_t kTick = 5;
    fixture.onTick = [](Tune& tune, std::uint32_t tick) {
        if (tick == kTick) {
            MixerSetVolume(tune.channels, 0, 32);
        }
    };
    fixture.Play(0, flat, 200, 64);
    const std::vector<std::int16_t> out = fixture.RenderHifi(HardStereo(kRate), kRate);
    const std::size_t change = TickFrame(kTick, kRate);
    // A level of 64 x volume, times the gain; the step's kernel reaches kStepTaps frames on.
    for (std::size_t f = kStepTaps + 1; f < out.size() / 2; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(out[2 * f + 1], 0);
        if (f < change) {
            ASSERT_EQ(out[2 * f], 64 * 64 * kHifiGain);
        } else if (f > change + kStepTaps + 1) {
            ASSERT_EQ(out[2 * f], 64 * 32 * kHifiGain);
        }
    }
}

TEST(HifiRender, PlaysTheTruePeriodAboveTheExactTable) {
    const std::vector<std::uint8_t> wave = SineWave();
    constexpr std::uint32_t kRate = 48000;
    constexpr std::size_t kPoints = 1 << 17;
    for (const std::uint16_t period :
         {std::uint16_t{1279}, std::uint16_t{2000}, std::uint16_t{3424}}) {
        SCOPED_TRACE(period);
        HifiFixture fixture;
        fixture.Play(0, wave, period, 64);
        const auto out = fixture.RenderHifi(HardStereo(kRate), kPoints + kRate / 10);
        const auto spectrum = Spectrum(ChannelOf(out, 2, 0, kRate / 10, kPoints));
        const double note = kChannelClock / period / 32;
        EXPECT_NEAR(BinFrequency(StrongestBin(spectrum), kPoints, kRate), note,
                    1.0 * kRate / kPoints);
    }
}

// A one-shot sound of 64 bytes at 100 (64 x 400 clock ticks, 343 frames at 48000), then the
// latched word 50, 50, as the replayer leaves a sound that does not repeat.
struct OneShotCase {
    bool periodEveryTick;  // as the replayer does
    const char* what;
};

TEST(HifiRender, KeepsTheExactMixersOneShotBehaviour) {
    for (const OneShotCase c : {OneShotCase{false,
                                            "parked, it holds the latched word's first "
                                            "byte from the next tick on"},
                                OneShotCase{true,
                                            "a new period plays the latched word once a "
                                            "tick, and it parks silent again"}}) {
        SCOPED_TRACE(c.what);
        HifiFixture fixture;
        const std::vector<std::uint8_t> sound(64, 100);
        static const std::vector<std::uint8_t> word(2, 50);
        const bool everyTick = c.periodEveryTick;
        fixture.onTick = [everyTick](Tune& tune, std::uint32_t tick) {
            if (tick == 0) {
                MixerSetData(tune.channels, 0, word.data());
                MixerSetLength(tune.channels, 0, 1);
            }
            if (everyTick) {
                MixerSetPeriod(tune.channels, 0, 400);
            }
        };
        fixture.Play(0, sound, 400, 64);
        const auto out = fixture.RenderHifi(HardStereo(48000), 960 * 4);
        const auto left = [&](std::size_t f) { return out[2 * f]; };
        const int played = static_cast<int>(100 * 64 * kHifiGain);
        const int held = static_cast<int>(50 * 64 * kHifiGain);
        EXPECT_EQ(left(kStepTaps + 10), played);
        EXPECT_EQ(left(300), played);
        // Silent for the rest of the first tick.
        for (std::size_t f = 343 + kStepTaps + 2; f < 960; ++f) {
            ASSERT_EQ(left(f), 0) << f;
        }
        for (std::size_t tick = 1; tick < 4; ++tick) {
            const std::size_t start = 960 * tick;
            if (everyTick) {
                // Two bytes of 400 clock ticks: some 11 frames of 50, then silence.
                // Its middle, some 6 frames in, lands kStepDelay frames later.
                EXPECT_GT(left(start + static_cast<std::size_t>(kStepDelay) + 6), held / 2);
                EXPECT_EQ(left(start + 200), 0);
                EXPECT_EQ(left(start + 900), 0);
            } else {
                EXPECT_EQ(left(start + 200), held);
                EXPECT_EQ(left(start + 900), held);
            }
        }
    }
}

}  // namespace
