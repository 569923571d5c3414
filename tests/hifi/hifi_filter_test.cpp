// The output filters answer as the circuits they model: the one-pole low-passes and the
// high-pass 3 dB down at their corners, the LED stage at its corner down by its Q, and each
// following the analogue curve around the corner.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "hifi/output_filters.h"

using namespace zantor;

namespace {

// The gain of the filters at `frequency`, in dB: a sine run through them for `seconds`, its
// amplitude taken over the last whole cycles by correlation.
double MeasuredGainDb(HifiFilter filter, std::uint32_t rate, double frequency, double seconds) {
    OutputFilters filters;
    OutputFiltersInit(filters, filter, rate);
    const auto count = static_cast<std::size_t>(seconds * rate);
    std::vector<double> samples(count);
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = std::sin(w * static_cast<double>(i));
    }
    OutputFiltersRun(filters, samples.data(), static_cast<std::uint32_t>(count));
    // The last half, cut to whole cycles.
    const auto cycles = static_cast<std::size_t>(frequency * seconds / 2);
    const auto span = static_cast<std::size_t>(std::lround(cycles * rate / frequency));
    double in = 0.0;
    double quad = 0.0;
    for (std::size_t i = count - span; i < count; ++i) {
        in += samples[i] * std::sin(w * static_cast<double>(i));
        quad += samples[i] * std::cos(w * static_cast<double>(i));
    }
    const double amplitude = 2.0 * std::hypot(in, quad) / static_cast<double>(span);
    return 20.0 * std::log10(amplitude);
}

double OnePoleLowDb(double f, double corner) {
    return -10.0 * std::log10(1.0 + (f / corner) * (f / corner));
}
double HighPassDb(double f) {
    const double x = f / kHighPassHz;
    return 10.0 * std::log10(x * x / (1.0 + x * x));
}
double LedDb(double f) {
    const double x = f / kLedLowPassHz;
    return -10.0 * std::log10((1.0 - x * x) * (1.0 - x * x) + (x / kLedQ) * (x / kLedQ));
}

// What the circuit of `filter` gives at `f`: its low-pass, the LED stage if on, the high-pass.
double AnalogueDb(HifiFilter filter, double f) {
    const bool a500 = filter == HifiFilter::a500 || filter == HifiFilter::a500Led;
    const bool led = filter == HifiFilter::a500Led || filter == HifiFilter::a1200Led;
    return OnePoleLowDb(f, a500 ? kA500LowPassHz : kA1200LowPassHz) + (led ? LedDb(f) : 0.0) +
           HighPassDb(f);
}

TEST(HifiFilters, FollowTheCircuitsAroundTheirCorners) {
    // At 192000 the digital curves lie within 0.15 dB of the analogue ones up past every corner
    // (the bilinear mapping bends them a little away from the corner).
    constexpr std::uint32_t kRate = 192000;
    const std::vector<std::pair<HifiFilter, std::vector<double>>> cases = {
        {HifiFilter::a500, {1000, kA500LowPassHz / 2, kA500LowPassHz, 2 * kA500LowPassHz}},
        {HifiFilter::a1200, {1000, kA1200LowPassHz / 2, kA1200LowPassHz}},
        {HifiFilter::a500Led, {1000, kLedLowPassHz, kA500LowPassHz, 8000}},
        {HifiFilter::a1200Led, {500, kLedLowPassHz / 2, kLedLowPassHz, 2 * kLedLowPassHz}},
    };
    for (const auto& [filter, frequencies] : cases) {
        for (const double f : frequencies) {
            SCOPED_TRACE(static_cast<int>(filter));
            SCOPED_TRACE(f);
            EXPECT_NEAR(MeasuredGainDb(filter, kRate, f, 0.5), AnalogueDb(filter, f), 0.15);
        }
    }
}

TEST(HifiFilters, PutTheCornersWhereTheCircuitsHaveThemAtEveryCommonRate) {
    for (const std::uint32_t rate : {22050u, 44100u, 48000u, 96000u}) {
        SCOPED_TRACE(rate);
        // The A500's low-pass at its corner (the high-pass takes nothing there).
        EXPECT_NEAR(MeasuredGainDb(HifiFilter::a500, rate, kA500LowPassHz, 0.5), -3.01, 0.02);
        EXPECT_NEAR(MeasuredGainDb(HifiFilter::a1200Led, rate, kLedLowPassHz, 0.5),
                    AnalogueDb(HifiFilter::a1200Led, kLedLowPassHz), 0.05);
    }
    // The high-pass, at its corner of a few Hz, at a low rate to keep the run short.
    EXPECT_NEAR(MeasuredGainDb(HifiFilter::a1200, 8000, kHighPassHz, 20.0), -3.01, 0.05);
    EXPECT_NEAR(MeasuredGainDb(HifiFilter::a1200, 8000, 4 * kHighPassHz, 10.0),
                HighPassDb(4 * kHighPassHz), 0.05);
}

TEST(HifiFilters, NoneLeavesTheSoundAlone) {
    EXPECT_NEAR(MeasuredGainDb(HifiFilter::none, 48000, 15000, 0.1), 0.0, 1e-9);
    EXPECT_NEAR(MeasuredGainDb(HifiFilter::none, 48000, 3, 2.0), 0.0, 1e-9);
}

}  // namespace
