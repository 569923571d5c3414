// Skipping, a seek's silent replay, must leave every channel exactly where rendering leaves it:
// checked over random registers, segment lengths down to none, steps beyond a short segment,
// one-shot ends, channels switched on and off between ticks, and odd call sizes.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <tuple>
#include <vector>

#include "mixer/mixer.h"
#include "tune/tune.h"

namespace {

// Two blocks of sound, long enough for the longest segment, so that a channel's current and
// latched starts can be told apart.
std::array<std::uint8_t, 2 * 65536> soundA{};
std::array<std::uint8_t, 2 * 65536> soundB{};

std::mt19937 registerWrites;  // reseeded for each run, so that both runs write the same

std::uint16_t SomeWords(std::mt19937& random) {
    static constexpr std::uint16_t kWords[] = {0, 1, 2, 3, 4, 7, 16, 32, 100, 4000, 65535};
    return kWords[random() % std::size(kWords)];
}

// A tick that rewrites some registers, as the replayer does, from the shared random writes.
void RandomTick(Tune& tune) {
    for (std::int32_t channel = 0; channel < 4; ++channel) {
        switch (registerWrites() % 8) {
            case 0:
                MixerSetData(tune, channel, registerWrites() % 2 ? soundA.data() : soundB.data());
                MixerSetLength(tune, channel, SomeWords(registerWrites));
                break;
            case 1:
                MixerControl(tune, static_cast<std::uint16_t>((registerWrites() % 2) * 0x8000 |
                                                              (1u << channel)));
                break;
            case 2:
                MixerSetPeriod(tune, channel, static_cast<std::uint16_t>(registerWrites() % 3500));
                break;
            default:
                break;
        }
    }
}

auto ChannelState(const MixerChannel& c) {
    return std::tie(c.currentData, c.latchedData, c.currentLength, c.latchedLength, c.position,
                    c.step, c.volume, c.active);
}

TEST(MixerSkip, LeavesTheChannelsAndTheClockWhereRenderingLeavesThem) {
    std::mt19937 random(1234);
    std::vector<std::int16_t> buffer(70000);
    for (int trial = 0; trial < 400; ++trial) {
        // Low rates give steps larger than the shortest looping segment.
        const std::uint32_t rate = trial % 4 == 0 ? 5000 : 22050;
        Tune rendered{};
        ASSERT_EQ(MixerInit(rendered, RandomTick, 50, rate), 1);
        for (std::int32_t channel = 0; channel < 4; ++channel) {
            MixerSetData(rendered, channel, soundA.data());
            MixerSetLength(rendered, channel, SomeWords(random));
            MixerControl(rendered, static_cast<std::uint16_t>(0x8000 | (1u << channel)));
            MixerSetData(rendered, channel, soundB.data());
            MixerSetLength(rendered, channel, SomeWords(random));
            MixerSetPeriod(rendered, channel, static_cast<std::uint16_t>(random() % 3500));
            MixerSetVolume(rendered, channel, 64);
        }
        rendered.mixer.tickSampleCount = random() % rendered.mixer.samplesPerTick;
        Tune skipped = rendered;  // shares the tables, which neither run changes
        const std::uint32_t seed = random();
        const auto count = static_cast<std::int32_t>(1 + random() % buffer.size());

        registerWrites.seed(seed);
        MixerRender(rendered, buffer.data(), count);
        registerWrites.seed(seed);
        MixerSkip(skipped, count);

        EXPECT_EQ(skipped.mixer.tickSampleCount, rendered.mixer.tickSampleCount) << trial;
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(ChannelState(skipped.mixerChannels[n]),
                      ChannelState(rendered.mixerChannels[n]))
                << "trial " << trial << ", channel " << n << ", " << count << " samples";
        }
        MixerFree(rendered);
    }
}

}  // namespace
