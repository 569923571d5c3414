// The hi-fi sound through the C interface: the formats it takes, a pass as many ticks long as in
// the exact sound, mutes that take exactly one voice out, the voices' sides, the same pitch at
// every rate, seeking, the fade and the voice view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "four_voice_module.h"
#include "playback/playback.h"
#include "spectrum.h"
#include "zantor/zantor.h"

using namespace zantor;

namespace {

// Builds small modules in memory, renders them in hi-fi formats and compares the samples with a
// second render, with the exact sound or with values worked out from the format. Most tests go
// through the fixture: Open replaces the tune it holds with a fresh one, Read renders from the
// current position, and the samples it returns are a copy that outlives the tune, so one test can
// compare several opens. The gain test opens its own tunes, since it changes the module as well as
// the format. The pass-length test also drives the Playback struct directly, to read its tick
// count.
zantor_output_format Hifi(std::uint32_t rate, std::uint32_t channels, std::uint32_t separation,
                          zantor_filter filter, double gain = ZANTOR_GAIN_DEFAULT) {
    return {
        sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, rate, channels, separation, filter, gain};
}

// A hi-fi format whose sound and filter fields hold these numbers, as a C caller may write any
// number there, one that names no value of the enumeration too.
static_assert(sizeof(zantor_sound) == sizeof(int) && sizeof(zantor_filter) == sizeof(int));

// Starts from a format that is valid in every field, so a rejection can only come from the numbers
// written over it. They go in as bytes because C++ gives no defined meaning to casting an int to
// an enumeration that cannot hold it; the size check above keeps each copy inside its field.
zantor_output_format WithNumbers(int sound, int filter) {
    zantor_output_format format = Hifi(48000, 2, 50, ZANTOR_FILTER_NONE);
    std::memcpy(&format.sound, &sound, sizeof sound);
    std::memcpy(&format.filter, &filter, sizeof filter);
    return format;
}

// Owns at most one tune at a time. GoogleTest builds a new fixture for each test, so no position,
// mute or length carries over from one test to the next.
class HifiPlaybackTest : public ::testing::Test {
  protected:
    // Runs after a failed ASSERT too, so a test that stops early still gives up its tune.
    void TearDown() override { zantor_close(&tune_); }

    // Opens the module afresh in `format`, muted as `mutes`, `length` frames long of which the
    // last `fade` fade, at `position`.
    void Open(const zantor_output_format& format, unsigned mutes = 0,
              std::uint64_t length = ZANTOR_ENDLESS, std::uint64_t fade = 0,
              std::uint64_t position = 0) {
        // On the first Open of a test the handle is still null, so this relies on zantor_close
        // accepting that. Later it releases the previous tune before the handle is overwritten.
        zantor_close(&tune_);
        ASSERT_EQ(zantor_open_with(module_.data(), module_.size(), &format, &tune_), ZANTOR_OK);
        ASSERT_EQ(zantor_set_mutes(tune_, mutes), ZANTOR_OK);
        ASSERT_EQ(zantor_set_length(tune_, length, fade), ZANTOR_OK);
        // Position 0 makes no seek at all, so those renders start from the tune as it was opened.
        if (position > 0) {
            ASSERT_EQ(zantor_seek(tune_, position), ZANTOR_OK);
        }
    }

    // Up to `frames` frames in calls of an awkward size; as many as the length gives.
    std::vector<std::int16_t> Read(std::uint64_t frames) {
        std::uint32_t channels = 0;
        EXPECT_EQ(zantor_output(tune_, nullptr, &channels), ZANTOR_OK);
        std::vector<std::int16_t> samples(frames * channels);
        std::size_t done = 0;
        // n starts at 1 only to enter the loop; after that it is what the last call wrote. The
        // loop ends when the request is met or when a call writes nothing, which is how the end of
        // the set length shows. For 48000 frames that is 38 calls of 1234 and one of 1108.
        for (std::size_t n = 1; n > 0 && done < frames; done += n) {
            EXPECT_EQ(zantor_render(tune_, samples.data() + done * channels,
                                    std::min<std::size_t>(1234, frames - done), &n),
                      ZANTOR_OK);
        }
        // Cuts off what the tune did not fill, so the size tells callers how many frames really
        // came. Counts are in frames, sizes in samples: stereo has two for each frame.
        samples.resize(done * channels);
        return samples;
    }

    // Voices 1 to 4 play at volumes 30, 40, 50 and 60.
    const std::vector<std::uint8_t> module_ = FourVoiceModule(30);
    zantor_tune* tune_ = nullptr;
};

TEST_F(HifiPlaybackTest, OpensTheFormatsInRangeAndReportsTheirOutput) {
    struct Case {
        zantor_output_format format;
        zantor_status status;
        std::uint32_t rate, channels;
    };
    const zantor_output_format defaults = ZANTOR_HIFI_DEFAULT;
    // The refused rates, separation and finite gains lie just past a limit that another row shows
    // accepted, such as 7999 beside 8000. NaN has its own row because it compares false with both
    // limits: a check that only asks "too low or too high" would let it in.
    for (const Case& c :
         {Case{defaults, ZANTOR_OK, 48000, 2},
          Case{Hifi(8000, 1, 0, ZANTOR_FILTER_A500), ZANTOR_OK, 8000, 1},
          Case{Hifi(192000, 2, 100, ZANTOR_FILTER_A1200_LED), ZANTOR_OK, 192000, 2},
          // The exact sound reads no other field, the gain neither: it has none.
          Case{{sizeof(zantor_output_format), ZANTOR_SOUND_EXACT, 1, 7, 900, ZANTOR_FILTER_NONE,
                std::nan("")},
               ZANTOR_OK,
               22050,
               1},
          // Mono reads no separation, so it takes any.
          Case{Hifi(44100, 1, 101, ZANTOR_FILTER_NONE), ZANTOR_OK, 44100, 1},
          Case{Hifi(44100, 1, UINT32_MAX, ZANTOR_FILTER_NONE), ZANTOR_OK, 44100, 1},
          Case{Hifi(7999, 2, 50, ZANTOR_FILTER_NONE), ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{Hifi(192001, 2, 50, ZANTOR_FILTER_NONE), ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{Hifi(48000, 3, 50, ZANTOR_FILTER_NONE), ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{Hifi(48000, 2, 101, ZANTOR_FILTER_NONE), ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{Hifi(48000, 2, 50, ZANTOR_FILTER_NONE, ZANTOR_GAIN_LOWEST), ZANTOR_OK, 48000, 2},
          Case{Hifi(48000, 1, 50, ZANTOR_FILTER_NONE, ZANTOR_GAIN_HIGHEST), ZANTOR_OK, 48000, 1},
          Case{Hifi(48000, 2, 50, ZANTOR_FILTER_NONE, ZANTOR_GAIN_LOWEST - 0.01),
               ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{Hifi(48000, 2, 50, ZANTOR_FILTER_NONE, ZANTOR_GAIN_HIGHEST + 0.01),
               ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{Hifi(48000, 2, 50, ZANTOR_FILTER_NONE, std::nan("")), ZANTOR_ERROR_OUT_OF_RANGE, 0,
               0},
          Case{Hifi(48000, 2, 50, ZANTOR_FILTER_NONE, INFINITY), ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{WithNumbers(2, 0), ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{WithNumbers(1, 5), ZANTOR_ERROR_OUT_OF_RANGE, 0, 0},
          Case{WithNumbers(1, -1), ZANTOR_ERROR_OUT_OF_RANGE, 0, 0}}) {
        SCOPED_TRACE(c.format.rate);
        // Anything but null before, so that the open must clear it when it fails.
        static int sentinel = 0;
        zantor_tune* tune = reinterpret_cast<zantor_tune*>(&sentinel);
        EXPECT_EQ(zantor_open_with(module_.data(), module_.size(), &c.format, &tune), c.status);
        // A refused open leaves no tune, so there is nothing to query or close.
        if (c.status != ZANTOR_OK) {
            EXPECT_EQ(tune, nullptr);
            continue;
        }
        std::uint32_t rate = 0;
        std::uint32_t channels = 0;
        EXPECT_EQ(zantor_output(tune, &rate, &channels), ZANTOR_OK);
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(channels, c.channels);
        zantor_close(&tune);
    }
    // No format: the exact sound, as zantor_open gives.
    ASSERT_EQ(zantor_open_with(module_.data(), module_.size(), nullptr, &tune_), ZANTOR_OK);
    // Either output pointer may be null: here the channels are left out, in Read the rate.
    std::uint32_t rate = 0;
    EXPECT_EQ(zantor_output(tune_, &rate, nullptr), ZANTOR_OK);
    EXPECT_EQ(rate, ZANTOR_EXACT_RATE);
}

// Every voice at full volume on one full-height square: each side reaches 21336, 3.7 dB below
// full scale, so that a gain of 6 dB or more takes it past.
std::vector<std::uint8_t> FullScaleModule() {
    using namespace fc14build;
    ModuleParts parts;
    // All four voices share the one pattern, and with it the same note, volume and waveform.
    parts.sequence = {{.pattern = {0, 0, 0, 0}}};
    parts.patterns.push_back({{24, 0}});
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {64, 0xE1}}};
    parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
    parts.waveforms[0] = Square(16, 127);
    return BuildModule(parts).bytes;
}

// A gain scales the sound before it is rounded: each sample is the 0 dB one times the gain, within
// the rounding of both, and where that lies past full scale it is clipped there, never wrapped.
// At 0 dB nothing moves.
TEST(HifiGain, ScalesTheSoundAndClipsWhatPassesFullScale) {
    struct Case {
        std::vector<std::uint8_t> module;
        double gain;
        bool clips;
    };
    const std::vector<std::uint8_t> fourVoices = FourVoiceModule(30);
    const std::vector<std::uint8_t> fullScale = FullScaleModule();
    for (const Case& c :
         {Case{fourVoices, 0.0, false}, Case{fourVoices, 6.0, false},
          Case{fourVoices, -24.0, false}, Case{fourVoices, 3.3, false}, Case{fullScale, 0.0, false},
          Case{fullScale, 6.0, true}, Case{fullScale, ZANTOR_GAIN_HIGHEST, true}}) {
        SCOPED_TRACE(testing::Message() << (c.module == fullScale ? "full scale " : "four voices ")
                                        << c.gain << " dB");
        // Opens a fresh tune for each gain and takes its first second, so both renders cover the
        // same frames.
        const auto render = [&c](double gain) {
            const zantor_output_format format = Hifi(48000, 2, 50, ZANTOR_FILTER_A500, gain);
            zantor_tune* tune = nullptr;
            EXPECT_EQ(zantor_open_with(c.module.data(), c.module.size(), &format, &tune),
                      ZANTOR_OK);
            std::vector<std::int16_t> samples(2 * 48000);
            std::size_t written = 0;
            EXPECT_EQ(zantor_render(tune, samples.data(), 48000, &written), ZANTOR_OK);
            EXPECT_EQ(written, 48000u);
            zantor_close(&tune);
            return samples;
        };
        // The factor below counts from 0 dB, so this reference fits only while the default gain is
        // 0 dB.
        const std::vector<std::int16_t> reference = render(ZANTOR_GAIN_DEFAULT);
        const std::vector<std::int16_t> scaled = render(c.gain);
        const double factor = std::pow(10.0, c.gain / 20.0);
        // The reference is off by up to 0.5 from its rounding, which the gain multiplies, and the
        // scaled sample by up to 0.5 of its own. At 6 dB the factor is about 1.995, so the slack
        // is about 1.5.
        const double slack = 0.5 * factor + 0.5;
        std::size_t clipped = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            const double wanted = reference[i] * factor;
            // Counts a sample as clipped only when rounding cannot explain it. A reference of
            // 20000 at 6 dB wants about 39905, so it must read 32767. Nearer the limit either
            // outcome is possible, and the other branch compares with the clamped value.
            if (wanted > 32767.0 + slack || wanted < -32768.0 - slack) {
                ++clipped;
                ASSERT_EQ(scaled[i], wanted > 0 ? 32767 : -32768) << i;
            } else {
                ASSERT_LE(std::abs(scaled[i] - std::clamp(wanted, -32768.0, 32767.0)), slack) << i;
            }
        }
        EXPECT_EQ(clipped > 0, c.clips) << clipped;
        // The slack at 0 dB is 1, so the loop would let samples differ by one; this demands that
        // they are identical.
        if (c.gain == 0.0) {
            EXPECT_EQ(scaled, reference);
        }
    }
}

// Mono is the mix of both sides, which no separation changes: it takes any, and sounds the same.
TEST_F(HifiPlaybackTest, MonoSoundsTheSameWhateverTheSeparationSays) {
    Open(Hifi(44100, 1, 0, ZANTOR_FILTER_A500));
    const std::vector<std::int16_t> reference = Read(30000);
    // Without this, renders that are all silent would pass as equal.
    ASSERT_NE(reference, std::vector<std::int16_t>(30000, 0));
    // 101 and UINT32_MAX lie above the 100 that stereo allows.
    for (const std::uint32_t separation : {50u, 100u, 101u, UINT32_MAX}) {
        Open(Hifi(44100, 1, separation, ZANTOR_FILTER_A500));
        EXPECT_EQ(Read(30000), reference) << separation;
    }
}

TEST_F(HifiPlaybackTest, APassLastsAsManyTicksAsInTheExactSound) {
    ASSERT_EQ(zantor_open(module_.data(), module_.size(), &tune_), ZANTOR_OK);
    zantor_pass_length exact = ZANTOR_PASS_LENGTH_INIT;
    ASSERT_EQ(zantor_measure_passes(tune_, 2, &exact), ZANTOR_OK);
    // Widened to 64 bits before multiplying, since ticks times rate can pass 32 bits. The division
    // drops any fraction of a frame.
    ASSERT_EQ(exact.samples, std::uint64_t{exact.ticks} * ZANTOR_EXACT_RATE / ZANTOR_TICK_RATE);
    // At 50 ticks a second, 11025 Hz gives 220.5 frames a tick, so ticks cannot all be equally
    // long there; 44100 and 48000 give 882 and 960.
    for (const std::uint32_t rate : {11025u, 44100u, 48000u}) {
        SCOPED_TRACE(rate);
        Open(Hifi(rate, 2, 50, ZANTOR_FILTER_NONE));
        zantor_pass_length hifi = ZANTOR_PASS_LENGTH_INIT;
        ASSERT_EQ(zantor_measure_passes(tune_, 2, &hifi), ZANTOR_OK);
        EXPECT_EQ(hifi.ticks, exact.ticks);
        EXPECT_EQ(hifi.samples, std::uint64_t{exact.ticks} * rate / ZANTOR_TICK_RATE);
        // Played for that many frames, the hi-fi sound runs exactly that many ticks.
        auto playback = std::make_unique<zantor::Playback>();
        playback->hifi = true;
        playback->hifiFormat = {rate, 2, 50, HifiFilter::none};
        ASSERT_EQ(zantor::PlaybackStart(*playback, module_, hifi.samples, 0, 0),
                  zantor::StartResult::started);
        // 999 stereo frames a read, which matches no tick length at these rates, so reads end in
        // the middle of ticks.
        std::vector<std::int16_t> buffer(2 * 999);
        while (zantor::PlaybackRead(*playback, buffer) > 0) {
        }
        EXPECT_EQ(playback->position, hifi.samples);
        EXPECT_EQ(playback->ticksRun, hifi.ticks);
        zantor::PlaybackFree(*playback);
    }
}

TEST_F(HifiPlaybackTest, EachVoiceAloneAddsUpToTheMix) {
    constexpr std::uint64_t kFrames = 48000;
    const zantor_output_format format = Hifi(48000, 2, 50, ZANTOR_FILTER_A500_LED);
    Open(format);
    const std::vector<std::int16_t> whole = Read(kFrames);
    std::vector<int> sum(whole.size(), 0);
    for (unsigned v = 0; v < 4; ++v) {
        // A set bit mutes, so this clears only the voice to be heard: v = 1 gives 0xD.
        Open(format, 0xF & ~(1u << v));
        const std::vector<std::int16_t> alone = Read(kFrames);
        ASSERT_EQ(alone.size(), whole.size());
        // Catches a voice that is silent when alone, which the sum by itself would not point to.
        EXPECT_NE(alone, std::vector<std::int16_t>(alone.size(), 0)) << "voice " << v + 1;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            sum[i] += alone[i];
        }
    }
    // Each of the five renders rounds once.
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Four roundings of at most 0.5 in the sum and one in the mix make 2.5; both are whole
        // numbers, so they differ by 2 at most.
        ASSERT_LE(std::abs(sum[i] - whole[i]), 2) << "sample " << i;
    }
}

TEST_F(HifiPlaybackTest, AVoiceAloneLiesOnItsSide) {
    for (unsigned v = 0; v < 4; ++v) {
        // Voices 1 and 4 belong to the left, sample 0 of each frame, and voices 2 and 3 to the
        // right, sample 1. The opposite side is then f + 1 - own.
        const std::size_t own = v == 0 || v == 3 ? 0 : 1;
        SCOPED_TRACE(v + 1);
        Open(Hifi(44100, 2, 100, ZANTOR_FILTER_NONE), 0xF & ~(1u << v));
        const std::vector<std::int16_t> hard = Read(22050);
        int loudest = 0;
        for (std::size_t f = 0; f < hard.size(); f += 2) {
            ASSERT_EQ(hard[f + 1 - own], 0) << f / 2;
            loudest = std::max(loudest, std::abs(int{hard[f + own]}));
        }
        // Zeros on the far side prove nothing unless the near side sounds.
        EXPECT_GT(loudest, 1000);
        // At separation 0 a single voice must come out equally on both sides.
        Open(Hifi(44100, 2, 0, ZANTOR_FILTER_NONE), 0xF & ~(1u << v));
        const std::vector<std::int16_t> alike = Read(22050);
        for (std::size_t f = 0; f < alike.size(); f += 2) {
            ASSERT_EQ(alike[f], alike[f + 1]) << f / 2;
        }
    }
}

TEST_F(HifiPlaybackTest, ANoteHasOnePitchAtEveryRate) {
    std::vector<double> pitches;
    double widestBin = 0.0;
    for (const std::uint32_t rate : {44100u, 48000u, 96000u}) {
        // Twice the points at 96000 Hz keep the bins as narrow as at 48000 Hz, about 0.73 Hz; with
        // 1 << 16 they would be about 1.46 Hz.
        const std::size_t points = rate > 50000 ? 1 << 17 : 1 << 16;
        // 0xE leaves only voice 1, so the strongest bin belongs to one note.
        Open(Hifi(rate, 1, 50, ZANTOR_FILTER_NONE), 0xE);
        const std::vector<std::int16_t> mono = Read(points);
        const std::vector<double> spectrum = Spectrum(ChannelOf(mono, 1, 0, 0, points));
        pitches.push_back(BinFrequency(StrongestBin(spectrum), points, rate));
        widestBin = std::max(widestBin, static_cast<double>(rate) / points);
    }
    // A peak is known only to the nearest bin, half a bin off at most, so two readings of one
    // pitch can differ by up to one bin of the widest kind.
    EXPECT_NEAR(pitches[1], pitches[0], widestBin);
    EXPECT_NEAR(pitches[2], pitches[0], widestBin);
}

TEST_F(HifiPlaybackTest, ASeekGivesTheRenderFromThatFrameOn) {
    constexpr std::uint64_t kLength = 3 * 48000;
    const zantor_output_format format = Hifi(48000, 2, 50, ZANTOR_FILTER_A500_LED);
    Open(format, 0, kLength);
    const std::vector<std::int16_t> render = Read(kLength);
    // The starts cover places inside the first tick (1 and 511), the first frame of the second
    // (960), the last frame before a tick boundary (47999) and a point deep in the tune. The
    // filter's output depends on earlier sound, so an exact match needs its state restored too.
    for (const std::uint64_t start : {1ull, 511ull, 960ull, 47999ull, 100000ull}) {
        Open(format, 0, kLength, 0, start);
        // Asks for more than is left: from frame 100000 only 44000 frames come, and the comparison
        // checks that count as well.
        const std::vector<std::int16_t> tail = Read(kLength);
        EXPECT_EQ(tail, std::vector<std::int16_t>(render.begin() + static_cast<long>(2 * start),
                                                  render.end()))
            << "from frame " << start;
    }
}

TEST_F(HifiPlaybackTest, TheFadeShapesBothSidesOfTheEnd) {
    constexpr std::uint64_t kLength = 20000;
    constexpr std::uint64_t kFade = 5000;
    const zantor_output_format format = Hifi(48000, 2, 50, ZANTOR_FILTER_NONE);
    Open(format, 0, kLength);
    const std::vector<std::int16_t> plain = Read(kLength);
    Open(format, 0, kLength, kFade);
    const std::vector<std::int16_t> faded = Read(kLength);
    ASSERT_EQ(faded.size(), 2 * kLength);
    for (std::uint64_t f = 0; f < kLength; ++f) {
        for (std::size_t c = 0; c < 2; ++c) {
            // Frames left, capped at the fade's length: 5000 up to frame 15000, which keeps
            // samples unchanged, 2500 at frame 17500 for half, and 1 at the last frame. It is
            // signed so that negative samples stay negative in the product and the division, which
            // rounds toward zero.
            const std::int64_t left = std::min<std::uint64_t>(kLength - f, kFade);
            const auto expected = static_cast<std::int16_t>(plain[2 * f + c] * left /
                                                            static_cast<std::int64_t>(kFade));
            ASSERT_EQ(faded[2 * f + c], expected) << f << " " << c;
        }
    }
}

TEST_F(HifiPlaybackTest, TheVoiceViewShowsTheTickOfEachFrame) {
    ASSERT_EQ(zantor_open(module_.data(), module_.size(), &tune_), ZANTOR_OK);
    // Renders 50 ticks of 441 samples, so the 45 asked about below have all been played.
    Read(50 * 441);
    std::vector<zantor_tick_view> exact;
    for (std::uint64_t tick = 0; tick < 45; ++tick) {
        zantor_tick_view view = ZANTOR_TICK_VIEW_INIT;
        // Asks in the middle of the tick, well away from its edges.
        ASSERT_EQ(zantor_tick_view_at(tune_, tick * 441 + 220, &view), ZANTOR_OK);
        exact.push_back(view);
    }
    Open(Hifi(44100, 2, 50, ZANTOR_FILTER_NONE));
    Read(44100);
    for (std::uint64_t tick = 0; tick < 45; ++tick) {
        // The first and last frame of each tick of 882 frames, such as 882 and 1763 for tick 1: a
        // boundary off by one frame would show the neighbouring tick wherever its values differ.
        for (const std::uint64_t frame : {tick * 882, tick * 882 + 881}) {
            zantor_tick_view view = ZANTOR_TICK_VIEW_INIT;
            ASSERT_EQ(zantor_tick_view_at(tune_, frame, &view), ZANTOR_OK);
            EXPECT_EQ(view.speed, exact[tick].speed);
            for (std::size_t v = 0; v < 4; ++v) {
                EXPECT_EQ(view.voices[v].pattern_row, exact[tick].voices[v].pattern_row);
                EXPECT_EQ(view.voices[v].volume, exact[tick].voices[v].volume) << frame;
                EXPECT_EQ(view.voices[v].on, exact[tick].voices[v].on);
            }
        }
    }
}

}  // namespace
