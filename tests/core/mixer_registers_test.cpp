// The register writes the replayer makes: their clamps, the channels they ignore, and the
// switch-on and switch-off masks.
#include <gtest/gtest.h>

#include <tuple>

#include "mixer/mixer.h"
#include "test_tune.h"

using namespace zantor;

namespace {

auto Registers(const MixerChannel& c) {
    return std::tie(c.currentData, c.latchedData, c.currentLength, c.latchedLength, c.position,
                    c.step, c.volume, c.active);
}

class MixerRegisters : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(MixerInit(tune, nullptr, 50, 22050), 1); }
    void TearDown() override { MixerFree(tune); }
};

TEST_F(MixerRegisters, SetPeriodClampsToTheTable) {
    struct PeriodCase {
        std::uint16_t period;
        std::uint32_t step;
    };
    const PeriodCase cases[] = {
        {0, 66493},  {50, 66493},  {79, 66493},  {80, 66493},  {113, 47075},
        {856, 6214}, {1279, 4159}, {1280, 4159}, {3424, 4159}, {65535, 4159},
    };
    for (const PeriodCase& c : cases) {
        MixerSetPeriod(tune, 1, c.period);
        EXPECT_EQ(tune.mixerChannels[1].step, c.step) << "period " << c.period;
    }
    EXPECT_EQ(tune.mixerChannels[0].step, 0u);
}

TEST_F(MixerRegisters, SetPeriodLeavesThePosition) {
    tune.mixerChannels[2].position = 12345;
    MixerSetPeriod(tune, 2, 428);
    EXPECT_EQ(tune.mixerChannels[2].position, 12345u);
    EXPECT_EQ(tune.mixerChannels[2].step, 12428u);
}

TEST_F(MixerRegisters, SetVolumeClampsAt64) {
    const std::pair<std::uint8_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 1}, {63, 63}, {64, 64}, {65, 64}, {110, 64}, {200, 64}, {255, 64}};
    for (const auto& [volume, stored] : cases) {
        MixerSetVolume(tune, 3, volume);
        EXPECT_EQ(tune.mixerChannels[3].volume, stored) << "volume " << int{volume};
    }
}

TEST_F(MixerRegisters, SetLengthStoresWordsTimes65536) {
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 65536}, {2, 131072}, {65535, 65535u * 65536u}};
    for (const auto& [words, stored] : cases) {
        MixerSetLength(tune, 0, words);
        EXPECT_EQ(tune.mixerChannels[0].latchedLength, stored) << words << " words";
        EXPECT_EQ(tune.mixerChannels[0].currentLength, 65536u);
    }
}

TEST_F(MixerRegisters, SetDataLatchesOnly) {
    static const std::uint8_t sound[4] = {1, 2, 3, 4};
    const auto before = tune.mixerChannels[1];
    MixerSetData(tune, 1, sound);
    EXPECT_EQ(tune.mixerChannels[1].latchedData, sound);
    EXPECT_EQ(tune.mixerChannels[1].currentData, before.currentData);
    EXPECT_EQ(tune.mixerChannels[1].active, 0u);
}

TEST_F(MixerRegisters, WritesToAChannelOutside0To3ChangeNothing) {
    static const std::uint8_t sound[2] = {9, 9};
    const auto before = tune.mixerChannels;
    for (const std::int32_t channel : {-1, 4, 5, -2147483647 - 1, 2147483647}) {
        MixerSetPeriod(tune, channel, 428);
        MixerSetVolume(tune, channel, 40);
        MixerSetData(tune, channel, sound);
        MixerSetLength(tune, channel, 7);
    }
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(Registers(tune.mixerChannels[n]), Registers(before[n])) << "channel " << n;
    }
}

class MixerControlMasks : public MixerRegisters {
  protected:
    // Channels 0 and 1 on and part-way into a first sound, all four with a second one latched.
    void SetUp() override {
        MixerRegisters::SetUp();
        for (std::int32_t n = 0; n < 4; ++n) {
            MixerSetData(tune, n, first[n]);
            MixerSetLength(tune, n, 2);
        }
        MixerControl(tune, 0x8003);
        for (std::int32_t n = 0; n < 4; ++n) {
            tune.mixerChannels[n].position = 1000 + n;
            MixerSetData(tune, n, second[n]);
            MixerSetLength(tune, n, 1);
            MixerSetVolume(tune, n, 30);
            MixerSetPeriod(tune, n, 428);
        }
    }
    std::uint8_t first[4][4] = {};
    std::uint8_t second[4][2] = {};
};

TEST_F(MixerControlMasks, SwitchOnRestartsFromTheLatchedRegisters) {
    const auto before = tune.mixerChannels;
    MixerControl(tune, 0x8005);
    for (const std::size_t n : {0u, 2u}) {
        const MixerChannel& c = tune.mixerChannels[n];
        EXPECT_EQ(c.active, 1u) << n;
        EXPECT_EQ(c.currentData, second[n]) << n;
        EXPECT_EQ(c.currentLength, 65536u) << n;
        EXPECT_EQ(c.position, 0u) << n;
        EXPECT_EQ(c.step, 12428u) << n;
        EXPECT_EQ(c.volume, 30u) << n;
    }
    for (const std::size_t n : {1u, 3u}) {
        EXPECT_EQ(Registers(tune.mixerChannels[n]), Registers(before[n])) << n;
    }
}

TEST_F(MixerControlMasks, SwitchOffKeepsEveryRegister) {
    auto expected = tune.mixerChannels;
    expected[0].active = 0;
    expected[2].active = 0;
    MixerControl(tune, 0x0005);
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(Registers(tune.mixerChannels[n]), Registers(expected[n])) << n;
    }
}

TEST_F(MixerControlMasks, MasksWithoutChannelBitsChangeNothing) {
    const auto before = tune.mixerChannels;
    for (const std::uint16_t mask : {0x8000, 0x0000, 0x7FF0, 0xFFF0}) {
        MixerControl(tune, mask);
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(Registers(tune.mixerChannels[n]), Registers(before[n]))
                << "mask " << std::hex << mask << ", channel " << n;
        }
    }
}

TEST_F(MixerControlMasks, BitsFourToFourteenDoNotSwitchOn) {
    MixerControl(tune, 0x7FF4);  // bit 15 clear: channel 2 goes off, the other bits mean nothing
    EXPECT_EQ(tune.mixerChannels[2].active, 0u);
    EXPECT_EQ(tune.mixerChannels[0].active, 1u);
    EXPECT_EQ(tune.mixerChannels[0].currentData, first[0]);
}

TEST_F(MixerControlMasks, ResetSilencesEveryChannel) {
    tune.mixer.tickSampleCount = 100;
    MixerReset(tune);
    const auto* silent = reinterpret_cast<const std::uint8_t*>(&silentWord);
    for (const MixerChannel& c : tune.mixerChannels) {
        EXPECT_EQ(Registers(c), std::make_tuple(silent, silent, 65536u, 65536u, 0u, 0u, 0u, 0u));
    }
    EXPECT_EQ(tune.mixer.tickSampleCount, 0u);
}

}  // namespace
