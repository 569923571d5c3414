// The mixer against the plain channel loop it replaces: every sample and every register the same,
// over random channels and register writes and calls of every size; and the render with the
// channels apart, whose four add up to the plain loop's samples.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "mixer/mixer.h"
#include "random_channels.h"
#include "reference_mixer.h"

using namespace zantor;

namespace {

using namespace fc14test;

TEST(MixerMatch, EverySampleAndRegisterIsThePlainLoops) {
    std::mt19937 random(99);
    std::vector<std::int16_t> expected(40000);
    std::vector<std::int16_t> rendered(40000);
    for (int trial = 0; trial < 600; ++trial) {
        Tune plain{};
        // Low rates and long ticks move a channel further in a chunk than a short loop's copy
        // holds.
        StartRandomChannels(plain, random,
                            trial % 5 == 0   ? 5000
                            : trial % 5 == 1 ? 11025
                                             : 22050,
                            trial % 3 == 0 ? 10 : 50);
        Tune fast = plain;               // shares the tables, which neither run changes
        fast.mixer.tickContext = &fast;  // its ticks write its own channels
        const std::uint32_t seed = random();
        // Mostly calls of the program's size, and any size from a single sample up.
        const std::int32_t sizes[] = {
            16384, 1, 2, 441, 440, 442, static_cast<std::int32_t>(1 + random() % 40000)};
        const std::int32_t count = sizes[random() % std::size(sizes)];

        SeedRegisterWrites(seed);
        ReferenceRender(plain, expected.data(), count);
        SeedRegisterWrites(seed);
        MixerRender(fast.mixer, fast.channels, rendered.data(), count);

        ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + count, rendered.begin()))
            << "trial " << trial << ", " << count << " samples, first difference at sample "
            << std::mismatch(expected.begin(), expected.begin() + count, rendered.begin()).first -
                   expected.begin();
        EXPECT_EQ(fast.mixer.tickSampleCount, plain.mixer.tickSampleCount) << trial;
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(ChannelState(fast, n), ChannelState(plain, n))
                << "trial " << trial << ", channel " << n;
        }
        MixerFree(plain.mixer);
    }
}

TEST(MixerMatch, TheChannelsApartAddUpToThePlainLoopsSamples) {
    std::mt19937 random(7);
    std::vector<std::int16_t> expected(40000);
    std::vector<std::int16_t> rendered(40000);
    std::array<std::vector<std::int16_t>, 4> channels;
    for (std::vector<std::int16_t>& channel : channels) {
        channel.resize(40000);
    }
    std::int16_t* const apart[4] = {channels[0].data(), channels[1].data(), channels[2].data(),
                                    channels[3].data()};
    for (int trial = 0; trial < 300; ++trial) {
        Tune plain{};
        StartRandomChannels(plain, random, trial % 4 == 0 ? 11025 : 22050);
        Tune split = plain;
        split.mixer.tickContext = &split;
        const std::uint32_t seed = random();
        const std::int32_t sizes[] = {16384, 1, 441, 442,
                                      static_cast<std::int32_t>(1 + random() % 40000)};
        const std::int32_t count = sizes[random() % std::size(sizes)];

        SeedRegisterWrites(seed);
        ReferenceRender(plain, expected.data(), count);
        SeedRegisterWrites(seed);
        zantor::MixerRenderVoices(split.mixer, split.channels, rendered.data(), apart, count);

        for (std::int32_t i = 0; i < count; ++i) {
            const auto sum = static_cast<std::int16_t>(channels[0][i] + channels[1][i] +
                                                       channels[2][i] + channels[3][i]);
            ASSERT_EQ(sum, expected[i]) << "trial " << trial << ", sample " << i;
            ASSERT_EQ(rendered[i], expected[i]) << "trial " << trial << ", sample " << i;
        }
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(ChannelState(split, n), ChannelState(plain, n))
                << "trial " << trial << ", channel " << n;
        }
        MixerFree(plain.mixer);
    }
}

}  // namespace
