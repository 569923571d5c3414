// Whole renders of small tunes, the way every front end renders: MixerInit at 50 ticks and 22050
// samples a second with the replayer's tick, FcStart, then MixerRender in calls of 16384 samples.
// Each golden is a hash of the samples; where the tune is simple enough, the samples themselves are
// worked out here independently. When a golden changes, the commit that changes it says why.
#include <gtest/gtest.h>

#include <vector>

#include "replay/module_format.h"
#include "replay_fixture.h"

using namespace zantor;

namespace fc14test {
namespace {

using fc14build::Pattern;
using fc14build::Square;

constexpr std::int32_t kCall = 16384;

// FNV-1a over the samples as little-endian 16-bit numbers.
std::uint64_t SampleHash(const std::vector<std::int16_t>& samples) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        for (const std::uint8_t byte :
             {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)}) {
            hash = (hash ^ byte) * 0x100000001B3ull;
        }
    }
    return hash;
}

class GoldenRender : public ReplayTest {
  protected:
    std::vector<std::int16_t> Render(int calls) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(calls) * kCall);
        for (int c = 0; c < calls; ++c) {
            MixerRender(tune.mixer, tune.channels,
                        samples.data() + static_cast<std::size_t>(c) * kCall, kCall);
        }
        return samples;
    }
};

// One square wave held for the whole render: row 0 plays the note, rows 1-4 of the sequence
// play an empty pattern, so nothing restarts it within four calls (row 0 comes back at tick
// 161, sample 70560).
ModuleParts HeldSquare() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 1},
                      {.pattern = {1, 1, 1, 1}},
                      {.pattern = {1, 1, 1, 1}},
                      {.pattern = {1, 1, 1, 1}},
                      {.pattern = {1, 1, 1, 1}}};
    parts.patterns = {{{0x18, 0}}, {}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {64, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    parts.waveforms[0] = Square(16, 64);
    return parts;
}

// Guards the whole path for the plainest tune: one note of a waveform at a fixed period and
// full volume. The waveform repeats whole, so the channel's position is simply i x step modulo
// the waveform, and every sample is +-4096 by where that lands.
TEST_F(GoldenRender, AHeldSquareWaveIsTheSquareWave) {
    ASSERT_EQ(Start(HeldSquare()), 1);
    const std::vector<std::int16_t> samples = Render(4);

    const std::uint64_t length = 32 * 32768;  // 16 words
    const std::uint64_t step = 12428;         // period 428, note 24
    std::vector<std::int16_t> expected(samples.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::uint64_t byte = (i * step % length) >> 15;
        expected[i] = byte < 16 ? 4096 : -4096;
    }
    ASSERT_EQ(samples, expected);
    EXPECT_EQ(SampleHash(samples), 0xF84293051B397305ull);
}

// Guards the mix of four voices with their own transposes, volumes and waveforms, started
// together in the first tick. The speed never changes, so the voices do not touch one another:
// the render must be the sum of the renders of each voice alone.
ModuleParts FourVoices() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 2, 3}, .transpose = {0, 12, -12, 7}, .speed = 1}};
    parts.patterns = {{{0x18, 0x00}, {0, 0}, {0x1B, 0x00}, {fc14::kPatternEnd, 0}},
                      {{0x18, 0x01}, {0x1C, 0x01}, {fc14::kPatternEnd, 0}},
                      {{0x24, 0x02}},
                      {{0x18, 0x03}, {0, 0}, {0, 0}, {0x13, 0x03}, {fc14::kPatternEnd, 0}},
                      {}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {64, 0xE1}},
                             {.speed = 2, .freqSeq = 1, .data = {50, 40, 30, 0xE1}},
                             {.speed = 1, .freqSeq = 2, .data = {20, 0xE1}},
                             {.speed = 1, .freqSeq = 3, .data = {64, 0xE8, 10, 32, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1},
                           {0xE2, 11, 0x00, 0xE1},
                           {0xE2, 12, 0x00, 0x0C, 0x00, 0xE0, 0x03},
                           {0xE2, 13, 0x00, 0xE1}};
    parts.waveforms[0] = Square(16, 64);
    parts.waveforms[1] = Square(8, -100);
    parts.waveforms[2] = Square(32, 127);
    parts.waveforms[3] = {0x80, 0x80, 0x7F, 0x7F};
    return parts;
}

TEST_F(GoldenRender, FourVoicesTogether) {
    ASSERT_EQ(Start(FourVoices()), 1);
    const std::vector<std::int16_t> samples = Render(4);
    // The first sample: every channel at the first byte of its waveform.
    EXPECT_EQ(samples[0], 64 * 64 + 50 * -100 + 20 * 127 + 64 * -128);

    std::vector<std::int32_t> sum(samples.size(), 0);
    for (std::size_t alone = 0; alone < 4; ++alone) {
        ModuleParts parts = FourVoices();
        for (std::size_t v = 0; v < 4; ++v) {
            if (v != alone) {
                parts.sequence[0].pattern[v] = 4;  // the empty pattern
            }
        }
        ASSERT_EQ(Start(parts), 1);
        const std::vector<std::int16_t> voice = Render(4);
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += voice[i];
        }
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], sum[i]) << "sample " << i;
    }
    EXPECT_EQ(SampleHash(samples), 0x07D9E7F7421F14E9ull);
}

// Guards vibrato, portamento, pitch bend, a volume slide, a sample with a repeat part, a pack
// entry, an instrument change and a change of speed, over a sequence of three rows. Only the
// start of the note is worked out here; the hash pins the rest.
TEST_F(GoldenRender, EveryEffectOverThreeRows) {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 3, 3, 3}, .speed = 0},
                      {.pattern = {1, 3, 3, 3}, .speed = 2},
                      {.pattern = {2, 3, 3, 3}, .speed = 5}};
    parts.patterns = {{{0x18, 0x00},
                       {0, 0},
                       {0, 0},
                       {0x1D, 0x81},
                       {0x00, 0x02},
                       {0, 0},
                       {0, 0x40},
                       {fc14::kPatternEnd, 0}},
                      {{0x24, 0x02}, {0, 0}, {0x20, 0x03}, {0, 0}, {fc14::kPatternEnd, 0}},
                      {{0x18, 0x01}, {0, 0}, {0x1A, 0x00}, {fc14::kPatternEnd, 0}},
                      {}};
    parts.volumeSequences = {
        {.speed = 1, .freqSeq = 0, .vibSpeed = 2, .vibDepth = 3, .vibDelay = 4, .data = {48, 0xE1}},
        {.speed = 1, .freqSeq = 1, .data = {64, 0xEA, 0xFE, 12, 0xE1}},
        {.speed = 1, .freqSeq = 2, .data = {60, 0xE8, 6, 30, 0xE0, 5}},
        {.speed = 1, .freqSeq = 3, .data = {50, 0xE1}}};
    parts.freqSequences = {{0xE2, 0, 0x00, 0xE1},
                           {0xE9, 1, 1, 0x00, 0xE1},
                           {0xE2, 10, 0x00, 0xEA, 3, 8, 0x07, 0xE8, 3, 0x05, 0xE0, 6},
                           {0xE4, 11, 0x0C, 0xE3, 4, 2, 0x00, 0xE1}};
    parts.samples[0] = {.data = Square(40, 90), .repeatStart = 40, .repeatLength = 20};
    parts.samples[1].data = fc14build::BuildSamplePack(
        {{.data = Square(10, 30)},
         {.data = Square(24, 110), .repeatStart = 8, .repeatLength = 12}});
    parts.waveforms[0] = Square(16, 64);
    parts.waveforms[1] = Square(4, 120);
    ASSERT_EQ(Start(parts), 1);
    const std::vector<std::int16_t> samples = Render(6);
    // Speed 3 at the start: the first note sounds from the third tick, sample 882, at the
    // sample's first byte times the volume 48.
    for (std::size_t i = 0; i < 882; ++i) {
        ASSERT_EQ(samples[i], 0) << "sample " << i;
    }
    // Until the vibrato's delay of 4 ticks has passed (sample 2646) the note is sample 0 at
    // period 428 and volume 48: 40 words, 90 then -90, played whole until the repeat part,
    // its second half, is latched at the end of the note's second tick (sample 1323) and
    // taken up at the end of the pass running then.
    std::uint32_t position = 0;
    std::uint32_t segmentStart = 0;
    std::uint32_t segmentLength = 80 * 32768;
    for (std::size_t i = 882; i < 2646; ++i) {
        const std::uint32_t byte = segmentStart + (position >> 15);
        ASSERT_EQ(samples[i], 48 * (byte < 40 ? 90 : -90)) << "sample " << i;
        position += 12428;
        if (position >= segmentLength) {
            position -= segmentLength;
            const bool repeatLatched = i >= 1323;
            segmentStart = repeatLatched ? 40 : 0;
            segmentLength = (repeatLatched ? 40 : 80) * 32768;
        }
    }
    EXPECT_EQ(SampleHash(samples), 0x4880FC82D1B98EC1ull);
}

}  // namespace
}  // namespace fc14test
