// The output filters answer as the circuits they model, in level and in phase: measured against
// the analogue formulas from 20 Hz to 15 kHz at 44.1 and 48 kHz and up to 0.4 of the rate at
// other rates, on their own and through the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "hifi/output_filters.h"
#include "hifi_fixture.h"

using namespace zantor;

namespace {

using Complex = std::complex<double>;

// How far a filtered response may lie from the circuit's.
constexpr double kMostDb = 0.5;
constexpr double kMostDegrees = 5.0;

// What the circuit of `filter` gives at `f`: its low-pass, the LED stage if on, the high-pass.
Complex Analogue(HifiFilter filter, double f) {
    if (filter == HifiFilter::none) {
        return 1.0;
    }
    const bool a500 = filter == HifiFilter::a500 || filter == HifiFilter::a500Led;
    const bool led = filter == HifiFilter::a500Led || filter == HifiFilter::a1200Led;
    const Complex jf(0.0, f);
    Complex response = 1.0 / (1.0 + jf / (a500 ? kA500LowPassHz : kA1200LowPassHz));
    if (led) {
        response /= 1.0 + jf / (kLedQ * kLedLowPassHz) + jf * jf / (kLedLowPassHz * kLedLowPassHz);
    }
    return response * (jf / kHighPassHz) / (1.0 + jf / kHighPassHz);
}

// The filters' response at `frequency`: a sine (and the same sine half a sample earlier) run
// through them for `seconds`, its amplitude and phase taken over the last half by correlation.
Complex Measured(HifiFilter filter, std::uint32_t rate, double frequency, double seconds) {
    OutputFilters filters;
    OutputFiltersInit(filters, filter, rate);
    const auto count = static_cast<std::size_t>(seconds * rate);
    std::vector<double> samples(count);
    std::vector<double> halfway(count);
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = std::sin(w * static_cast<double>(i));
        halfway[i] = std::sin(w * (static_cast<double>(i) - 0.5));
    }
    OutputFiltersRun(filters, halfway.data(), samples.data(), static_cast<std::uint32_t>(count));
    // The last half, cut to whole cycles: y = A sin(w i + phi) gives A/2 (cos phi, sin phi).
    const auto cycles = static_cast<std::size_t>(frequency * seconds / 2);
    const auto span = static_cast<std::size_t>(std::lround(cycles * rate / frequency));
    Complex sum = 0.0;
    for (std::size_t i = count - span; i < count; ++i) {
        sum += samples[i] *
               Complex(std::sin(w * static_cast<double>(i)), std::cos(w * static_cast<double>(i)));
    }
    return 2.0 * sum / static_cast<double>(span);
}

// The gain of a measured response against the circuit's, in dB, and its phase, in degrees.
struct Departure {
    double db;
    double degrees;
};
Departure DepartureOf(Complex measured, Complex analogue) {
    const Complex ratio = measured / analogue;
    return {20.0 * std::log10(std::abs(ratio)), std::arg(ratio) * 180.0 / std::numbers::pi};
}

constexpr HifiFilter kModels[] = {HifiFilter::a500, HifiFilter::a1200, HifiFilter::a500Led,
                                  HifiFilter::a1200Led};

// 20 Hz, then every third of an octave from 25 Hz, up to `top`, and `top` itself; and the
// low-passes' corners.
std::vector<double> BandUpTo(double top) {
    std::vector<double> frequencies{kLedLowPassHz, kA500LowPassHz};
    for (double f = 20.0; f < top; f = f == 20.0 ? 25.0 : f * std::cbrt(2.0)) {
        frequencies.push_back(f);
    }
    frequencies.push_back(top);
    return frequencies;
}

TEST(HifiFilters, FollowTheCircuitsInLevelAndPhaseAcrossTheBand) {
    struct Band {
        std::uint32_t rate;
        double top;
    };
    for (const Band band : {Band{44100, 15000}, Band{48000, 15000}, Band{22050, 0.4 * 22050},
                            Band{96000, 0.4 * 96000}, Band{192000, 0.4 * 192000}}) {
        for (const HifiFilter filter : kModels) {
            for (const double f : BandUpTo(band.top)) {
                SCOPED_TRACE(testing::Message() << "filter " << static_cast<int>(filter) << " at "
                                                << band.rate << " Hz, " << f << " Hz");
                // Long enough for the high-pass to settle and for ten cycles of 20 Hz.
                const Departure d =
                    DepartureOf(Measured(filter, band.rate, f, 1.0), Analogue(filter, f));
                EXPECT_LT(std::abs(d.db), kMostDb);
                EXPECT_LT(std::abs(d.degrees), kMostDegrees);
            }
        }
    }
}

TEST(HifiFilters, TheHighPassFollowsTheCircuitBelowTheBand) {
    // At its corner of a few Hz and a little above, at a low rate to keep the run short.
    for (const double f : {kHighPassHz, 2 * kHighPassHz}) {
        SCOPED_TRACE(f);
        const Departure d =
            DepartureOf(Measured(HifiFilter::a1200, 8000, f, 20.0), Analogue(HifiFilter::a1200, f));
        EXPECT_LT(std::abs(d.db), 0.05);
        EXPECT_LT(std::abs(d.degrees), 0.5);
    }
}

TEST(HifiFilters, NoneLeavesTheSoundAlone) {
    EXPECT_NEAR(std::abs(Measured(HifiFilter::none, 48000, 15000, 0.1)), 1.0, 1e-9);
    EXPECT_NEAR(std::abs(Measured(HifiFilter::none, 48000, 3, 2.0)), 1.0, 1e-9);
}

TEST(HifiFilters, PassAHeldLevelAndRestAtIt) {
    // Settled at a level, the low-passes give it back unchanged and the high-pass nothing.
    for (const HifiFilter filter : kModels) {
        SCOPED_TRACE(static_cast<int>(filter));
        OutputFilters filters;
        OutputFiltersInit(filters, filter, 44100);
        OutputFiltersSettle(filters, 1000.0);
        std::vector<double> samples(64, 1000.0);
        const std::vector<double> halfway = samples;
        OutputFiltersRun(filters, halfway.data(), samples.data(), 64);
        for (const double s : samples) {
            ASSERT_NEAR(s, 0.0, 1e-6);
        }
    }
}

// The renderer feeds the filters the level between frames too: a random-byte sample rendered
// through each filter, over the same unfiltered, answers as the circuit does.
TEST(HifiFilters, TheRenderedSoundFollowsTheCircuits) {
    std::vector<std::uint8_t> noise(65536);
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    constexpr std::uint32_t kSegment = 4096;
    constexpr std::uint32_t kSegments = 48;
    for (const std::uint32_t rate : {44100u, 48000u}) {
        auto render = [&](HifiFilter filter) {
            HifiFixture fixture;
            fixture.Play(0, noise, 124, 64);  // 28867 bytes a second: sound across the band
            return fixture.RenderHifi({rate, 2, 100, filter}, kSegment * (kSegments + 2));
        };
        const std::vector<std::int16_t> plain = render(HifiFilter::none);
        for (const HifiFilter filter : kModels) {
            const std::vector<std::int16_t> filtered = render(filter);
            for (const double f : {200.0, 1000.0, 4000.0, 8000.0, 12000.0, 15000.0}) {
                SCOPED_TRACE(testing::Message() << "filter " << static_cast<int>(filter) << " at "
                                                << rate << " Hz, " << f << " Hz");
                // The cross-spectrum over the plain one's, on Hann-windowed segments of the left
                // side (voice 1 alone), past the first two segments, where the high-pass settles.
                const double w = 2.0 * std::numbers::pi * f / rate;
                Complex cross = 0.0;
                double power = 0.0;
                for (std::uint32_t s = 2; s < kSegments + 2; ++s) {
                    Complex x = 0.0;
                    Complex y = 0.0;
                    for (std::uint32_t i = 0; i < kSegment; ++i) {
                        const std::size_t frame = std::size_t{s} * kSegment + i;
                        const double window =
                            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kSegment);
                        const Complex turn = std::polar(window, -w * static_cast<double>(frame));
                        x += static_cast<double>(plain[2 * frame]) * turn;
                        y += static_cast<double>(filtered[2 * frame]) * turn;
                    }
                    cross += y * std::conj(x);
                    power += std::norm(x);
                }
                const Departure d = DepartureOf(cross / power, Analogue(filter, f));
                EXPECT_LT(std::abs(d.db), kMostDb);
                EXPECT_LT(std::abs(d.degrees), kMostDegrees);
            }
        }
    }
}

}  // namespace
