// The hi-fi kernels: every set this machine runs renders the same samples, bit for bit, and the
// samples the renderer has always made.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "hifi/hifi.h"
#include "random_channels.h"

using namespace zantor;

namespace {

// FNV-1a over the samples, a 16-bit sample a step.
std::uint64_t SampleHash(const std::vector<std::int16_t>& samples) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::int16_t s : samples) {
        hash = (hash ^ static_cast<std::uint16_t>(s)) * 0x100000001B3ull;
    }
    return hash;
}

// Three seconds of four channels in random states under random register writes, rendered with
// `kernel`'s loops.
std::vector<std::int16_t> RenderWith(const HifiKernels& kernel, std::uint32_t seed,
                                     const HifiFormat& format) {
    auto tune = std::make_unique<Tune>();
    auto state = std::make_unique<HifiState>();
    std::mt19937 random(seed);
    fc14test::StartRandomChannels(*tune, random, ZANTOR_EXACT_RATE);
    fc14test::SeedRegisterWrites(seed);
    HifiInit(*state, format, tune->mixer.tickCallback, tune->mixer.tickContext);
    state->kernels = &kernel;
    std::vector<std::int16_t> out(std::size_t{format.rate} * 3 * format.channels);
    HifiRender(tune->channels, *state, out.data(), format.rate * 3);
    MixerFree(tune->mixer);
    return out;
}

struct Golden {
    std::uint32_t seed;
    HifiFormat format;
    std::uint64_t hash;
};

// Rates from the lowest to the highest, both channel counts, every filter and separation from
// none to full. The hashes are the renderer's samples before its kernels were vectorised; when
// one changes, the commit that changes it says why.
constexpr Golden kGoldens[] = {
    {1, {48000, 2, 50, HifiFilter::none}, 0xE8C009397EAC8125ull},
    {1, {44100, 2, 100, HifiFilter::a500Led}, 0x62414545EDC7A783ull},
    {1, {8000, 1, 0, HifiFilter::a1200}, 0x54B6794C17691565ull},
    {1, {192000, 2, 30, HifiFilter::a500}, 0xE27F5C596D22490Bull},
    {1, {22050, 2, 0, HifiFilter::a1200Led}, 0xD49D0B3B35C5479Bull},
    {1, {11025, 2, 50, HifiFilter::none}, 0x964A2E101B977C30ull},
    {2, {48000, 2, 50, HifiFilter::none}, 0x60B174211B6A253Bull},
    {2, {44100, 2, 100, HifiFilter::a500Led}, 0x76CBEE0515D5CC16ull},
    {2, {8000, 1, 0, HifiFilter::a1200}, 0x3470F0FEB5F09063ull},
    {2, {192000, 2, 30, HifiFilter::a500}, 0xD9AC29D58823D474ull},
    {2, {22050, 2, 0, HifiFilter::a1200Led}, 0x4CF9D3CE6F9BD01Full},
    {2, {11025, 2, 50, HifiFilter::none}, 0x83CA9AF4017B7AC5ull},
};

TEST(HifiKernels, EverySetRendersTheSameSamples) {
    for (const HifiKernels& kernel : AllHifiKernels()) {
        if (!kernel.runs) {
            std::printf("this machine cannot run the %s kernels\n", kernel.name);
            continue;
        }
        SCOPED_TRACE(kernel.name);
        for (const Golden& golden : kGoldens) {
            SCOPED_TRACE(testing::Message()
                         << "seed " << golden.seed << ", " << golden.format.rate << " Hz, filter "
                         << static_cast<int>(golden.format.filter));
            EXPECT_EQ(SampleHash(RenderWith(kernel, golden.seed, golden.format)), golden.hash);
        }
    }
}

// A gain changes the scale every set multiplies by, and so where they clip: they agree at the
// gains that clip most and least, and at one whose factor is no short binary fraction.
TEST(HifiKernels, EverySetRendersTheSameSamplesAtAnyGain) {
    const std::span<const HifiKernels> kernels = AllHifiKernels();
    for (const double gain : {kHifiHighestGain, kHifiLowestGain, 6.02, -0.5}) {
        const HifiFormat format{44100, 2, 50, HifiFilter::a500, gain};
        const std::vector<std::int16_t> plainest = RenderWith(kernels[0], 3, format);
        for (const HifiKernels& kernel : kernels.subspan(1)) {
            if (kernel.runs) {
                EXPECT_EQ(RenderWith(kernel, 3, format), plainest) << kernel.name << " " << gain;
            }
        }
    }
}

// Levels past full scale at the gain clip there, whatever their sign, and never wrap; each set
// rounds halves away from zero. Eleven levels, so that every width meets its scalar tail.
TEST(HifiKernels, WritingSamplesScalesClipsAndRoundsAlike) {
    const double levels[] = {30000.0, -30000.0, 1e9,      -1e9,    100.25, -100.25,
                             0.0,     16383.5,  -16384.5, 20000.0, -0.24};
    const std::int16_t expected[] = {32767, -32768, 32767,  -32768, 201, -201,
                                     0,     32767,  -32768, 32767,  0};
    for (const HifiKernels& kernel : AllHifiKernels()) {
        if (!kernel.runs) {
            continue;
        }
        std::int16_t out[std::size(levels)] = {};
        kernel.writeSamples(levels, 2.0, out, std::size(levels));
        for (std::size_t i = 0; i < std::size(levels); ++i) {
            EXPECT_EQ(out[i], expected[i]) << kernel.name << " level " << levels[i];
        }
    }
}

TEST(HifiKernels, TheFastestRunsAndIsTheRenderersChoice) {
    const HifiKernels& fastest = FastestHifiKernels();
    EXPECT_TRUE(fastest.runs);
    const std::span<const HifiKernels> kernels = AllHifiKernels();
    for (const HifiKernels* later = &fastest + 1; later != kernels.data() + kernels.size();
         ++later) {
        EXPECT_FALSE(later->runs) << later->name;
    }
    auto state = std::make_unique<HifiState>();
    HifiInit(*state, kHifiDefaultFormat, nullptr, nullptr);
    EXPECT_EQ(state->kernels, &fastest);
}

}  // namespace
