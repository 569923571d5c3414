// The hi-fi sound is band-limited: a voice playing a 32-byte sine holds only what the real
// channel makes (its note and the images at k x its byte rate +/- the note), and whatever folds
// back lies at least 80 dB below the note. The exact mixer, which samples each channel at its
// own clock, fails the same measure by far.
#include <gtest/gtest.h>

#include "hifi_fixture.h"
#include "spectrum.h"

using namespace zantor;

namespace {

constexpr std::size_t kPoints = 1 << 17;  // 2.7 seconds at 48000

TEST(HifiAliasing, NothingFoldsBackAbove80DbBelowTheNote) {
    constexpr std::uint32_t kRate = 48000;
    const std::vector<std::uint8_t> wave = SineWave();
    for (const std::uint16_t period :
         {std::uint16_t{113}, std::uint16_t{160}, std::uint16_t{214}, std::uint16_t{428},
          std::uint16_t{856}, std::uint16_t{1712}}) {
        SCOPED_TRACE(period);
        HifiFixture fixture;
        fixture.Play(0, wave, period, 64);
        const auto out =
            fixture.RenderHifi({kRate, 2, 100, HifiFilter::none}, kPoints + kRate / 10);
        // From a tenth of a second on, past the start of the note.
        const auto spectrum = Spectrum(ChannelOf(out, 2, 0, kRate / 10, kPoints));
        const double foreign = StrongestForeignComponentDb(spectrum, kRate, period, 32);
        RecordProperty("hifi_period_" + std::to_string(period) + "_db", std::to_string(foreign));
        std::printf("hi-fi, period %u: strongest foreign component %.1f dB\n", period, foreign);
        EXPECT_LE(foreign, -80.0);
    }
}

TEST(HifiAliasing, TheExactMixerFailsTheSameMeasure) {
    const std::vector<std::uint8_t> wave = SineWave();
    for (const std::uint16_t period : {std::uint16_t{113}, std::uint16_t{428}}) {
        SCOPED_TRACE(period);
        HifiFixture fixture;
        fixture.Play(0, wave, period, 64);
        const auto out = fixture.RenderExact(kPoints + ZANTOR_EXACT_RATE / 10);
        const auto spectrum = Spectrum(ChannelOf(out, 1, 0, ZANTOR_EXACT_RATE / 10, kPoints));
        const double foreign = StrongestForeignComponentDb(spectrum, ZANTOR_EXACT_RATE, period, 32);
        std::printf("exact, period %u: strongest foreign component %.1f dB\n", period, foreign);
        EXPECT_GT(foreign, -50.0);
    }
}

}  // namespace
