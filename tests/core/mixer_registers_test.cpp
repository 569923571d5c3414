// The register writes the replayer makes, as the mixer takes them: their clamps, the channels they
// ignore, and the switch-on and switch-off masks.
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "mixer/mixer.h"
#include "test_tune.h"

using namespace zantor;

namespace {

// Channel n as the mixer plays it once it has taken the writes: where and at which step, with
// the registers it plays from.
auto Registers(std::size_t n) {
    // ChannelsReset and the register writes are handed only the channels, while places and steps
    // belong to the mixer, so a snapshot read without this call would miss any write still
    // pending.
    MixerTakeWrites(tune.mixer, tune.channels);
    const ChannelRegisters& c = tune.channels.registers[n];
    const ChannelPlace& p = tune.mixer.places.channels[n];
    // The order matters to the tests: index 7 is the active flag, which they change through
    // std::get, and the expected tuples list their values in this same order.
    return std::make_tuple(p.data, c.latchedData, p.length, c.latchedLength, p.position,
                           tune.mixer.steps[n], c.volume, c.active);
}

auto AllRegisters() {
    return std::array{Registers(0), Registers(1), Registers(2), Registers(3)};
}

// The tune is shared by every test, so each one begins by resetting the channels and building the
// mixer's tables afresh, with no tick callback to write registers behind its back.
class MixerRegisters : public ::testing::Test {
  protected:
    void SetUp() override {
        ChannelsReset(tune.channels);
        ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050), 1);
    }
    void TearDown() override { MixerFree(tune.mixer); }
    // Unlike Step, this takes no writes: a test calls MixerTakeWrites first if it wants to see
    // them. The reference lets a test plant a position.
    static ChannelPlace& Place(std::size_t n) { return tune.mixer.places.channels[n]; }
    static std::uint32_t Step(std::size_t n) {
        MixerTakeWrites(tune.mixer, tune.channels);
        return tune.mixer.steps[n];
    }
};

// Periods below 80 get the step of 80 and those above 1279 the step of 1279. Only the step is
// clamped; the register keeps the period as written. Channel 0's step must stay 0 while channel 1
// is written.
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
        MixerSetPeriod(tune.channels, 1, c.period);
        EXPECT_EQ(tune.channels.registers[1].period, c.period);
        EXPECT_EQ(Step(1), c.step) << "period " << c.period;
    }
    EXPECT_EQ(Step(0), 0u);
}

TEST_F(MixerRegisters, SetPeriodLeavesThePosition) {
    // Takes whatever the reset left pending, so that afterwards only the period write could
    // disturb the planted position.
    MixerTakeWrites(tune.mixer, tune.channels);
    Place(2).position = 12345;
    MixerSetPeriod(tune.channels, 2, 428);
    EXPECT_EQ(Step(2), 12428u);
    EXPECT_EQ(Place(2).position, 12345u);
}

// The clamp is made at the write, so the register is read without taking writes. The cases tell a
// clamp from a bit mask: the low six bits of 65 would give 1, not 64.
TEST_F(MixerRegisters, SetVolumeClampsAt64) {
    const std::pair<std::uint8_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 1}, {63, 63}, {64, 64}, {65, 64}, {110, 64}, {200, 64}, {255, 64}};
    for (const auto& [volume, stored] : cases) {
        MixerSetVolume(tune.channels, 3, volume);
        EXPECT_EQ(tune.channels.registers[3].volume, stored) << "volume " << int{volume};
    }
}

// A word is two bytes and a byte is 32768 position units, hence 65536 a word. The longest, 65535
// words, still fits in 32 unsigned bits. The playing length stays at the reset's one word, since a
// length write only latches.
TEST_F(MixerRegisters, SetLengthStoresWordsTimes65536) {
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 65536}, {2, 131072}, {65535, 65535u * 65536u}};
    for (const auto& [words, stored] : cases) {
        MixerSetLength(tune.channels, 0, words);
        EXPECT_EQ(tune.channels.registers[0].latchedLength, stored) << words << " words";
        MixerTakeWrites(tune.mixer, tune.channels);
        EXPECT_EQ(Place(0).length, 65536u);
    }
}

TEST_F(MixerRegisters, SetDataLatchesOnly) {
    static const std::uint8_t sound[4] = {1, 2, 3, 4};
    MixerTakeWrites(tune.mixer, tune.channels);
    // A copy, not a reference, or the comparison below would hold whatever the write did.
    const ChannelPlace before = Place(1);
    MixerSetData(tune.channels, 1, sound);
    MixerTakeWrites(tune.mixer, tune.channels);
    EXPECT_EQ(tune.channels.registers[1].latchedData, sound);
    EXPECT_EQ(Place(1).data, before.data);
    EXPECT_EQ(tune.channels.registers[1].active, 0u);
}

TEST_F(MixerRegisters, WritesToAChannelOutside0To3ChangeNothing) {
    static const std::uint8_t sound[2] = {9, 9};
    const auto before = AllRegisters();
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // and the list needs elements of one type.
    for (const std::int32_t channel : {-1, 4, 5, -2147483647 - 1, 2147483647}) {
        MixerSetPeriod(tune.channels, channel, 428);
        MixerSetVolume(tune.channels, channel, 40);
        MixerSetData(tune.channels, channel, sound);
        MixerSetLength(tune.channels, channel, 7);
    }
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(Registers(n), before[n]) << "channel " << n;
    }
}

class MixerControlMasks : public MixerRegisters {
  protected:
    // Channels 0 and 1 on and part-way into a first sound, all four with a second one latched.
    void SetUp() override {
        MixerRegisters::SetUp();
        for (std::int32_t n = 0; n < 4; ++n) {
            MixerSetData(tune.channels, n, first[n]);
            MixerSetLength(tune.channels, n, 2);
        }
        MixerControl(tune.channels, 0x8003);
        // The switch-on has to be taken before the positions are planted; left pending, it would
        // put channels 0 and 1 back at position 0 later.
        MixerTakeWrites(tune.mixer, tune.channels);
        for (std::int32_t n = 0; n < 4; ++n) {
            Place(static_cast<std::size_t>(n)).position = static_cast<std::uint32_t>(1000 + n);
            MixerSetData(tune.channels, n, second[n]);
            MixerSetLength(tune.channels, n, 1);
            MixerSetVolume(tune.channels, n, 30);
            MixerSetPeriod(tune.channels, n, 428);
        }
    }
    // The channels refer to these arrays by address, so they live as long as the fixture. Their
    // bytes are all zero: the tests tell sounds apart by address alone.
    std::uint8_t first[4][4] = {};
    std::uint8_t second[4][2] = {};
};

// Mask 0x8005 is bit 15 with channels 0 and 2, so it covers a channel already playing and one that
// was off. Both must start at position 0 of the second sound, one word long.
TEST_F(MixerControlMasks, SwitchOnRestartsFromTheLatchedRegisters) {
    const auto before = AllRegisters();
    MixerControl(tune.channels, 0x8005);
    for (const std::size_t n : {0u, 2u}) {
        EXPECT_EQ(Registers(n),
                  std::make_tuple(second[n], second[n], 65536u, 65536u, 0u, 12428u, 30u, 1u))
            << n;
    }
    for (const std::size_t n : {1u, 3u}) {
        EXPECT_EQ(Registers(n), before[n]) << n;
    }
}

TEST_F(MixerControlMasks, SwitchOffKeepsEveryRegister) {
    auto expected = AllRegisters();
    // Channel 2 was off already, so channel 0 is the one that really changes; it keeps its place,
    // position 1000 in the first sound.
    std::get<7>(expected[0]) = 0;
    std::get<7>(expected[2]) = 0;
    MixerControl(tune.channels, 0x0005);
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(Registers(n), expected[n]) << n;
    }
}

TEST_F(MixerControlMasks, MasksWithoutChannelBitsChangeNothing) {
    const auto before = AllRegisters();
    // Bits 4 to 14 are tried with bit 15 both clear and set.
    for (const std::uint16_t mask : {0x8000, 0x0000, 0x7FF0, 0xFFF0}) {
        MixerControl(tune.channels, mask);
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(Registers(n), before[n]) << "mask " << std::hex << mask << ", channel " << n;
        }
    }
}

TEST_F(MixerControlMasks, BitsFourToFourteenDoNotSwitchOn) {
    MixerControl(tune.channels,
                 0x7FF4);  // bit 15 clear: channel 2 goes off, the other bits mean nothing
    EXPECT_EQ(tune.channels.registers[2].active, 0u);
    EXPECT_EQ(tune.channels.registers[0].active, 1u);
    MixerTakeWrites(tune.mixer, tune.channels);
    // The second sound is latched, so a restart of channel 0 would show here as a change of
    // address.
    EXPECT_EQ(Place(0).data, first[0]);
}

TEST_F(MixerControlMasks, ResetSilencesEveryChannel) {
    // A count other than 0, so that the check at the end can see it cleared.
    tune.mixer.tickSampleCount = 100;
    ChannelsReset(tune.channels);
    const auto* silent = reinterpret_cast<const std::uint8_t*>(&silentWord);
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(Registers(n), std::make_tuple(silent, silent, 65536u, 65536u, 0u, 0u, 0u, 0u));
        EXPECT_EQ(tune.channels.registers[n].period, 0u);
    }
    // Read after Registers has taken the writes, which is when the reset reaches the mixer's own
    // count.
    EXPECT_EQ(tune.mixer.tickSampleCount, 0u);
}

}  // namespace
