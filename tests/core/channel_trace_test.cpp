// The registers of the four channels after every tick of a tiny tune, rendered the way the
// program renders: where a replay goes wrong, this trace shows the tick and the register.
#include <gtest/gtest.h>

#include <vector>

#include "replay/module_format.h"
#include "replay_fixture.h"

using namespace zantor;

namespace fc14test {
namespace {

// A register pointer as the trace shows it: an offset in the image, or one of these.
constexpr std::int64_t kSilentWord = -1;
constexpr std::int64_t kElsewhere = -2;

struct ChannelRow {
    std::uint32_t active;
    std::uint32_t step;
    std::uint32_t volume;
    std::int64_t latched;
    std::uint32_t latchedWords;
    std::int64_t current;
    std::uint32_t currentWords;

    bool operator==(const ChannelRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ChannelRow& r) {
    return out << "{on " << r.active << ", step " << r.step << ", volume " << r.volume
               << ", latched " << r.latched << "/" << r.latchedWords << ", current " << r.current
               << "/" << r.currentWords << "}";
}

const std::vector<std::uint8_t>* tracedImage = nullptr;
std::vector<std::array<ChannelRow, 4>> trace;

std::int64_t Where(const std::uint8_t* data) {
    if (data == reinterpret_cast<const std::uint8_t*>(&silentWord)) {
        return kSilentWord;
    }
    const std::uint8_t* begin = tracedImage->data();
    if (data >= begin && data < begin + tracedImage->size()) {
        return data - begin;
    }
    return kElsewhere;
}

// The mixer's callback in this test: the replayer's tick, then a look at the registers it left
// for the samples of that tick, and at the step and the segment the mixer plays them with.
void TraceTick(void* /*context*/) {
    FcTick(tune.replay, tune.channels);
    MixerTakeWrites(tune.mixer, tune.channels);
    std::array<ChannelRow, 4> rows;
    for (std::size_t n = 0; n < 4; ++n) {
        const ChannelRegisters& c = tune.channels.registers[n];
        const ChannelPlace& played = tune.mixer.places.channels[n];
        rows[n] = {c.active,
                   tune.mixer.steps[n],
                   c.volume,
                   Where(c.latchedData),
                   c.latchedLength / 65536,
                   Where(played.data),
                   played.length / 65536};
    }
    trace.push_back(rows);
}

class ChannelTrace : public ReplayTest {
  protected:
    void SetUp() override {
        ReplayTest::SetUp();
        MixerFree(tune.mixer);
        ASSERT_EQ(MixerInit(tune.mixer, TraceTick, nullptr, 50, 22050), 1);
        trace.clear();
        tracedImage = &module.bytes;
    }
};

TEST_F(ChannelTrace, ANoteWithAHoldARepeatPartAndARestart) {
    // Speed 2. Voice 0: a note, an empty row, the end mark, so the note starts again every 6
    // ticks. Its frequency sequence starts sample 0, plays the note, then the note + 12, then
    // holds; its volume data: 40, a hold of one tick, 20.
    ModuleParts parts = SoloParts({{0x18, 0}, {0, 0}, {fc14::kPatternEnd, 0}}, 2);
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {40, 0xE8, 1, 20, 0xE1}}};
    parts.freqSequences = {{0xE2, 0, 0x00, 0x0C, 0xE1}};
    parts.samples[0] = {.data = fc14build::Square(8, 50), .repeatStart = 8, .repeatLength = 4};
    ASSERT_EQ(Start(parts), 1);
    const std::int64_t s = module.layout.sampleData[0];

    std::vector<std::int16_t> buffer(8 * 441);
    MixerRender(tune.mixer, tune.channels, buffer.data(), static_cast<std::int32_t>(buffer.size()));
    ASSERT_EQ(trace.size(), 8u);

    // Periods: the silent sequence's 1616, the note's 428, the note + 12's 214; the first plays
    // at the mixer's slowest step. The repeat part (sample + 8, 4 words) is latched one tick
    // after each start and taken up when the running pass of the whole sample ends.
    const ChannelRow voice0[8] = {
        {0, 4159, 1, kSilentWord, 1, kSilentWord, 1},  // 1: no row yet, the silent sequence
        {1, 12428, 40, s, 8, s, 8},                    // 2: row 0, the note starts
        {1, 24857, 40, s + 8, 4, s, 8},                // 3: note + 12, repeat latched, the hold
        {1, 24857, 40, s + 8, 4, s + 8, 4},            // 4: row 1 (empty), the hold's tick
        {1, 24857, 20, s + 8, 4, s + 8, 4},            // 5: the volume data go on: 20
        {1, 12428, 40, s, 8, s, 8},                    // 6: the end mark, row 0 again: restart
        {1, 24857, 40, s + 8, 4, s, 8},                // 7
        {1, 24857, 40, s + 8, 4, s + 8, 4},            // 8
    };
    for (std::size_t tick = 0; tick < 8; ++tick) {
        EXPECT_EQ(trace[tick][0], voice0[tick]) << "tick " << tick + 1;
        for (std::size_t n = 1; n < 4; ++n) {
            const ChannelRow silent = {0,           4159, tick == 0 ? 1u : 0u, kSilentWord, 1,
                                       kSilentWord, 1};
            EXPECT_EQ(trace[tick][n], silent) << "tick " << tick + 1 << ", channel " << n;
        }
    }
    // What the registers make of it: nothing before the note, then 40 x the sample's 50.
    EXPECT_EQ(buffer[440], 0);
    EXPECT_EQ(buffer[441], 2000);
}

}  // namespace
}  // namespace fc14test
