// Skipping, a seek's silent replay, must leave every channel exactly where rendering leaves it.
#include <gtest/gtest.h>

#include <vector>

#include "mixer/mixer.h"
#include "random_channels.h"

using namespace zantor;

namespace {

using namespace fc14test;

TEST(MixerSkip, LeavesTheChannelsAndTheClockWhereRenderingLeavesThem) {
    std::mt19937 random(1234);
    std::vector<std::int16_t> buffer(70000);
    for (int trial = 0; trial < 400; ++trial) {
        // Low rates give steps larger than the shortest looping segment.
        Tune rendered{};
        StartRandomChannels(rendered, random, trial % 4 == 0 ? 5000 : 22050);
        Tune skipped = rendered;               // shares the tables, which neither run changes
        skipped.mixer.tickContext = &skipped;  // its ticks write its own channels
        const std::uint32_t seed = random();
        const auto count = static_cast<std::int32_t>(1 + random() % buffer.size());

        SeedRegisterWrites(seed);
        MixerRender(rendered.mixer, rendered.channels, buffer.data(), count);
        SeedRegisterWrites(seed);
        MixerSkip(skipped.mixer, skipped.channels, count);

        EXPECT_EQ(skipped.mixer.tickSampleCount, rendered.mixer.tickSampleCount) << trial;
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(ChannelState(skipped, n), ChannelState(rendered, n))
                << "trial " << trial << ", channel " << n << ", " << count << " samples";
        }
        MixerFree(rendered.mixer);
    }
}

}  // namespace
