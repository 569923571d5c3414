// The mixer's start-up: the rates it clamps to, the step and volume tables it builds, and the
// reset state of its channels.
#include <gtest/gtest.h>

#include <cmath>

#include "mixer/mixer.h"
#include "test_tune.h"

using namespace zantor;

namespace {

class MixerTables : public ::testing::Test {
  protected:
    void TearDown() override { MixerFree(tune.mixer); }
};

struct RateCase {
    std::uint32_t tickRate;
    std::uint32_t sampleRate;
    std::uint32_t storedRate;
    std::uint32_t samplesPerTick;
};

TEST_F(MixerTables, InitClampsTheRates) {
    const RateCase cases[] = {
        {50, 22050, 22050, 441},    // what the program asks for
        {1000, 60000, 50066, 100},  // both above their bounds: 500 and 50066, not 50000
        {5, 4000, 5000, 500},       // both below: 10 and 5000
        {500, 50066, 50066, 100},   // the bounds themselves are kept
        {10, 5000, 5000, 500},     {501, 50067, 50066, 100},
        {9, 4999, 5000, 500},      {60, 22050, 22050, 367},  // the remainder is dropped
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tickRate << " ticks, " << c.sampleRate << " Hz");
        ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, c.tickRate, c.sampleRate), 1);
        EXPECT_EQ(tune.mixer.sampleRate, c.storedRate);
        EXPECT_EQ(tune.mixer.samplesPerTick, c.samplesPerTick);
        MixerFree(tune.mixer);
    }
}

TEST_F(MixerTables, StepTableAtTheProgramsRate) {
    ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050), 1);
    struct PeriodStep {
        std::uint32_t period;
        std::uint32_t step;
    };
    const PeriodStep figures[] = {{80, 66493},  {113, 47075}, {214, 24857},
                                  {428, 12428}, {856, 6214},  {1279, 4159}};
    for (const PeriodStep& f : figures) {
        EXPECT_EQ(tune.mixer.stepTable[f.period - kMixerLowestPeriod], f.step)
            << "period " << f.period;
    }
}

// The step is the channel clock times 32768 over the rate and the period, truncated; the
// figures above pin it at 22050, this pins the rule at rates the program never uses.
TEST_F(MixerTables, StepTableFollowsTheClockAtOtherRates) {
    for (const std::uint32_t rate : {5000u, 11025u, 44100u, 50066u}) {
        ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, rate), 1);
        for (std::uint32_t i = 0; i < kMixerStepPeriods; i += 199) {
            const double exact = 3579546.0 * 32768.0 / rate / (80 + i);
            EXPECT_EQ(tune.mixer.stepTable[i], static_cast<std::uint32_t>(std::floor(exact)))
                << rate << " Hz, period " << 80 + i;
        }
        MixerFree(tune.mixer);
    }
}

TEST_F(MixerTables, VolumeTableHoldsSignedByteTimesVolume) {
    ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050), 1);
    struct Entry {
        std::uint32_t volume;
        std::uint32_t byte;
        std::int32_t value;
    };
    const Entry entries[] = {{0, 0x7F, 0},     {0, 0x80, 0},      {1, 0x01, 1},
                             {1, 0x80, -128},  {1, 0xFF, -1},     {10, 0xFE, -20},
                             {32, 0x40, 2048}, {64, 0x7F, 8128},  {64, 0x80, -8192},
                             {64, 0xFF, -64},  {63, 0x81, -8001}, {64, 0x00, 0}};
    for (const Entry& e : entries) {
        EXPECT_EQ(tune.mixer.volumeTable[e.volume * 256 + e.byte], e.value)
            << "volume " << e.volume << ", byte " << e.byte;
    }
    for (std::uint32_t i = 0; i < kMixerVolumeRows * 256; ++i) {
        ASSERT_GE(tune.mixer.volumeTable[i], -8192) << i;
        ASSERT_LE(tune.mixer.volumeTable[i], 8128) << i;
    }
}

TEST_F(MixerTables, InitLeavesEveryChannelAtTheSilentWordHeld) {
    tune.mixer.tickSampleCount = 100;
    tune.mixer.steps.fill(1);
    ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050), 1);
    const auto* silent = reinterpret_cast<const std::uint8_t*>(&silentWord);
    for (std::size_t n = 0; n < 4; ++n) {
        const ChannelPlace& c = tune.mixer.places.channels[n];
        EXPECT_EQ(c.data, silent);
        EXPECT_EQ(c.length, 65536u);
        EXPECT_EQ(c.position, 0u);
        EXPECT_EQ(tune.mixer.steps[n], 0u);
    }
    EXPECT_EQ(tune.mixer.tickSampleCount, 0u);
    EXPECT_EQ(silentWord, 0u);
}

TEST_F(MixerTables, FreeReleasesBothTablesOnce) {
    ASSERT_EQ(MixerInit(tune.mixer, nullptr, nullptr, 50, 22050), 1);
    MixerFree(tune.mixer);
    EXPECT_EQ(tune.mixer.volumeTable, nullptr);
    EXPECT_EQ(tune.mixer.stepTable, nullptr);
    MixerFree(tune.mixer);  // a second release must find nothing to free
    EXPECT_EQ(tune.mixer.volumeTable, nullptr);
}

}  // namespace
