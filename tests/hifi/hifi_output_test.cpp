// The hi-fi output: which side each voice is on and how far apart the sides are, the mono mix,
// the rates taken, the gain's headroom and the rounding to 16 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "hifi_fixture.h"

using namespace zantor;

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kFrames = kRate / 2;

// Takes interleaved stereo only: it starts at `channel` (0 left, 1 right) and steps by two, so the
// divisor is the number of frames.
double Rms(const std::vector<std::int16_t>& frames, std::size_t channel) {
    double sum = 0.0;
    for (std::size_t f = channel; f < frames.size(); f += 2) {
        sum += static_cast<double>(frames[f]) * frames[f];
    }
    return std::sqrt(sum / static_cast<double>(frames.size() / 2));
}

TEST(HifiStereo, VoicesOneAndFourAreLeftTwoAndThreeRight) {
    const std::vector<std::uint8_t> wave = SineWave();
    for (std::int32_t channel = 0; channel < 4; ++channel) {
        SCOPED_TRACE(channel);
        const std::size_t own = channel == 0 || channel == 3 ? 0 : 1;
        for (const std::uint32_t separation : {0u, 50u, 100u}) {
            SCOPED_TRACE(separation);
            HifiFixture fixture;
            fixture.Play(channel, wave, 300, 64);
            const auto out = fixture.RenderHifi({kRate, 2, separation, HifiFilter::none}, kFrames);
            const double near = Rms(out, own);
            const double far = Rms(out, 1 - own);
            // Shows that the voice sounds at all: silence would pass the checks for equal sides
            // and for an empty far side, and would leave the ratio below without meaning.
            ASSERT_GT(near, 1000.0);
            if (separation == 100) {
                // Exact, because a sum of squares is zero only when every sample on that side is
                // zero.
                EXPECT_EQ(far, 0.0);
            } else if (separation == 0) {
                for (std::size_t f = 0; f < out.size(); f += 2) {
                    ASSERT_EQ(out[f], out[f + 1]) << f;
                }
            } else {
                // 3/4 of the voice on its own side, 1/4 on the other.
                EXPECT_NEAR(far / near, 1.0 / 3.0, 0.001);
            }
        }
    }
}

TEST(HifiStereo, MonoIsTheMixOfBothSides) {
    const std::vector<std::uint8_t> wave = SineWave();
    auto play = [&](HifiFixture& fixture) {
        fixture.Play(0, wave, 214, 64);
        fixture.Play(1, wave, 428, 50);
        fixture.Play(2, wave, 339, 30);
        fixture.Play(3, wave, 1000, 64);
    };
    // Each render has its own fixture, so that both start from the same channel state and the same
    // tick.
    HifiFixture stereo;
    play(stereo);
    const auto sides = stereo.RenderHifi({kRate, 2, 100, HifiFilter::a500}, kFrames);
    HifiFixture mono;
    play(mono);
    const auto mixed = mono.RenderHifi({kRate, 1, 100, HifiFilter::a500}, kFrames);
    ASSERT_EQ(mixed.size(), kFrames);
    for (std::size_t f = 0; f < kFrames; ++f) {
        // Each side is rounded by up to 0.5, so their mean is off by up to 0.5, and the mono
        // sample's own rounding adds up to 0.5 more: 1.0 in all.
        ASSERT_NEAR(mixed[f], (sides[2 * f] + sides[2 * f + 1]) / 2.0, 1.0) << f;
    }
}

TEST(HifiOutput, FourFullVoicesNeverClip) {
    // Square waves of the extreme bytes: the largest steps there are, through every filter.
    std::vector<std::uint8_t> square(32, 0x80);
    std::fill(square.begin(), square.begin() + 16, 0x7F);
    for (const HifiFilter filter : {HifiFilter::none, HifiFilter::a500, HifiFilter::a1200,
                                    HifiFilter::a500Led, HifiFilter::a1200Led}) {
        // At 100 a side carries two whole voices, at 0 it carries half of all four, so both reach
        // the same peak.
        for (const std::uint32_t separation : {0u, 100u}) {
            SCOPED_TRACE(static_cast<int>(filter) * 1000 + separation);
            HifiFixture fixture;
            for (std::int32_t channel = 0; channel < 4; ++channel) {
                // The periods are 113, 120, 127 and 134, so the squares slide against each other
                // and their extremes come to coincide during the run.
                fixture.Play(channel, square, static_cast<std::uint16_t>(113 + 7 * channel), 64);
            }
            const auto out = fixture.RenderHifi({kRate, 2, separation, filter}, kFrames);
            const auto [low, high] = std::minmax_element(out.begin(), out.end());
            // The plain sum of two full voices on a side, times the gain, is 21504.
            EXPECT_GT(*high, 21000);
            // A clipped sample sits exactly on the limit, so even touching it fails. Two voices at
            // the top byte make 2 x 127 x 64 x 21/16 = 21336, which is why the check above asks
            // for 21000; the rest is headroom for overshoot at the steps.
            EXPECT_LT(*high, 32767);
            EXPECT_GT(*low, -32768);
        }
    }
}

struct Rounding {
    std::int8_t byte;
    std::uint8_t volume;
    std::int16_t sample;  // byte x volume x 21/16, to the nearest
};

// The small levels tell the ways of rounding apart: 2 gives 2.625, which truncation would make 2
// instead of 3, and -1 gives -1.3125, which rounding down would make -2 instead of -1. The last
// two cases come out whole, at -10752 and 10668.
TEST(HifiOutput, RoundsEachLevelToTheNearestSample) {
    for (const Rounding r : {Rounding{1, 1, 1}, Rounding{-1, 1, -1}, Rounding{2, 1, 3},
                             Rounding{-2, 1, -3}, Rounding{5, 1, 7}, Rounding{-5, 1, -7},
                             Rounding{-128, 64, -10752}, Rounding{127, 64, 10668}}) {
        // Byte and volume in one number: byte -5 at volume 1 shows as -499.
        SCOPED_TRACE(r.byte * 100 + r.volume);
        HifiFixture fixture;
        // The channel plays the bytes where they are: they must outlive the render.
        const std::vector<std::uint8_t> flat(32, static_cast<std::uint8_t>(r.byte));
        fixture.Play(0, flat, 400, r.volume);
        const auto out = fixture.RenderHifi({kRate, 2, 100, HifiFilter::none}, 1000);
        // The left sample of frame 500, long after the switch-on step has settled and still inside
        // the first tick, which lasts 960 frames at this rate. With full separation the left side
        // holds the voice undivided.
        EXPECT_EQ(out[2 * 500], r.sample);
    }
}

TEST(HifiOutput, TakesRatesFrom8000To192000AndOneOrTwoChannels) {
    struct Case {
        HifiFormat format;
        bool valid;
    };
    // Each refused format breaks just one limit, by a single step where it is a range, so a
    // failure points to one check.
    for (const Case c :
         {Case{{8000, 2, 50, HifiFilter::none}, true}, Case{{7999, 2, 50, HifiFilter::none}, false},
          Case{{192000, 1, 0, HifiFilter::a1200Led}, true},
          Case{{192001, 2, 50, HifiFilter::none}, false},
          Case{{44100, 0, 50, HifiFilter::none}, false},
          Case{{44100, 3, 50, HifiFilter::none}, false},
          Case{{44100, 2, 101, HifiFilter::none}, false},
          Case{{44100, 2, 100, static_cast<HifiFilter>(5)}, false}}) {
        // The filter is not printed: a failure that reads "44100 2 100" is the case with filter
        // value 5.
        EXPECT_EQ(HifiFormatValid(c.format), c.valid)
            << c.format.rate << " " << c.format.channels << " " << c.format.separation;
    }
}

}  // namespace
