// The hi-fi sound at its defaults is as loud as the exact sound: EBU R128 integrated loudness
// (libebur128) within 1 LU on the demo and on tunes of other shapes, and no sample of either at
// the ends of the 16-bit range, where a clipped one would lie.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zantor/zantor.h"

namespace {

constexpr std::size_t kSeconds = 30;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Measured {
    double lufs;
    std::size_t atFullScale;  // samples at -32768 or 32767
};

// Thirty seconds of the tune in `format` (null: the exact sound), the tune looping.
Measured Measure(const std::vector<std::uint8_t>& module, const zantor_output_format* format) {
    zantor_tune* tune = nullptr;
    EXPECT_EQ(zantor_open_with(module.data(), module.size(), format, &tune), ZANTOR_OK);
    if (tune == nullptr) {
        return {};
    }
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    EXPECT_EQ(zantor_set_length(tune, kSeconds * rate, 0), ZANTOR_OK);
    std::vector<std::int16_t> samples(kSeconds * rate * channels);
    std::size_t written = 0;
    EXPECT_EQ(zantor_render(tune, samples.data(), kSeconds * rate, &written), ZANTOR_OK);
    EXPECT_EQ(written, kSeconds * rate);
    zantor_close(&tune);

    ebur128_state* meter = ebur128_init(channels, rate, EBUR128_MODE_I);
    ebur128_add_frames_short(meter, samples.data(), written);
    Measured measured{};
    ebur128_loudness_global(meter, &measured.lufs);
    ebur128_destroy(&meter);
    for (const std::int16_t s : samples) {
        measured.atFullScale += s == -32768 || s == 32767 ? 1 : 0;
    }
    return measured;
}

TEST(HifiLoudness, MatchesTheExactSound) {
    const zantor_output_format hifi = ZANTOR_HIFI_DEFAULT;
    for (const std::string path :
         {DEMO_MODULE, SEEDS "/seed-one-note.fc4", SEEDS "/seed-samples-and-pack.fc4",
          SEEDS "/seed-waveforms-and-effects.fc4"}) {
        SCOPED_TRACE(path);
        const std::vector<std::uint8_t> module = FileBytes(path);
        ASSERT_FALSE(module.empty());
        const Measured exact = Measure(module, nullptr);
        const Measured loud = Measure(module, &hifi);
        EXPECT_NEAR(loud.lufs, exact.lufs, 1.0);
        EXPECT_GT(exact.lufs, -40.0);  // a measure of sound, not of silence
        EXPECT_EQ(exact.atFullScale, 0u);
        EXPECT_EQ(loud.atFullScale, 0u);
    }
}

}  // namespace
