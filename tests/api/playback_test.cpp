// Positioned playback through the C interface: a start anywhere gives the render's own samples
// from there, mutes take exactly one voice out of the mix, the fade shapes only the end, and the
// tick records show what the replay was doing at a sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "four_voice_module.h"
#include "zantor/zantor.h"

namespace {

constexpr std::uint64_t kSamplesPerTick = ZANTOR_EXACT_RATE / ZANTOR_TICK_RATE;

class PlaybackTest : public ::testing::Test {
  protected:
    void TearDown() override { zantor_close(&tune_); }

    // Opens the module afresh as a playback of `length` samples, the last `fade` fading out, at
    // `position`; returns what the open says.
    zantor_status Start(const std::vector<std::uint8_t>& module, std::uint64_t length,
                        std::uint64_t fade, std::uint64_t position) {
        zantor_close(&tune_);
        const zantor_status status = zantor_open(module.data(), module.size(), &tune_);
        if (status == ZANTOR_OK) {
            EXPECT_EQ(zantor_set_mutes(tune_, mutedVoices), ZANTOR_OK);
            EXPECT_EQ(zantor_set_length(tune_, length, fade), ZANTOR_OK);
            if (position > 0) {
                EXPECT_EQ(zantor_seek(tune_, position), ZANTOR_OK);
            }
        }
        return status;
    }

    // The first `count` samples, the last `fade` of them faded, in calls of 16384.
    std::vector<std::int16_t> Render(std::uint64_t count, std::uint64_t fade = 0) {
        EXPECT_EQ(Start(module_, count, fade, 0), ZANTOR_OK);
        std::vector<std::int16_t> samples(count);
        std::size_t done = 0;
        for (std::size_t n = 1; n > 0 && done < samples.size(); done += n) {
            EXPECT_EQ(zantor_render(tune_, samples.data() + done,
                                    std::min<std::size_t>(16384, samples.size() - done), &n),
                      ZANTOR_OK);
        }
        samples.resize(done);
        return samples;
    }

    // Reads count samples in pieces of an awkward size, to cross render calls anywhere.
    std::vector<std::int16_t> Read(std::uint64_t count) {
        std::vector<std::int16_t> samples(count);
        for (std::size_t done = 0; done < samples.size();) {
            std::size_t n = 0;
            EXPECT_EQ(zantor_render(tune_, samples.data() + done,
                                    std::min<std::size_t>(1000, samples.size() - done), &n),
                      ZANTOR_OK);
            if (n == 0) {
                samples.resize(done);
                break;
            }
            done += n;
        }
        return samples;
    }

    zantor_tick_view TickViewAt(std::uint64_t sample) const {
        zantor_tick_view view = ZANTOR_TICK_VIEW_INIT;
        EXPECT_EQ(zantor_tick_view_at(tune_, sample, &view), ZANTOR_OK);
        return view;
    }

    const std::vector<std::uint8_t> module_ = FourVoiceModule(20);
    unsigned mutedVoices = 0;  // for the next start
    zantor_tune* tune_ = nullptr;
};

constexpr std::uint64_t kLength = 60000;

TEST_F(PlaybackTest, AStartAnywhereGivesTheRenderFromThatSampleOn) {
    const std::vector<std::int16_t> render = Render(kLength);
    ASSERT_EQ(render.size(), kLength);
    for (const std::uint64_t start : {0ull, 1ull, 16383ull, 16384ull, 16385ull, 40000ull}) {
        ASSERT_EQ(Start(module_, kLength, 0, start), ZANTOR_OK);
        const std::vector<std::int16_t> tail = Read(kLength);
        EXPECT_EQ(tail, std::vector<std::int16_t>(render.begin() + static_cast<long>(start),
                                                  render.end()))
            << "from sample " << start;
    }
}

TEST_F(PlaybackTest, EachVoiceIsHeardAloneAndTheFourAddUpToTheWholeMix) {
    const std::vector<std::int16_t> whole = Render(kLength);
    std::vector<std::vector<std::int16_t>> alone;
    for (int v = 0; v < 4; ++v) {
        mutedVoices = 0xF & ~(1u << v);
        alone.push_back(Render(kLength));
        EXPECT_NE(alone.back(), std::vector<std::int16_t>(kLength, 0)) << "voice " << v + 1;
    }
    for (std::size_t i = 0; i < kLength; ++i) {
        std::uint16_t sum = 0;
        for (const auto& voice : alone) {
            sum = static_cast<std::uint16_t>(sum + static_cast<std::uint16_t>(voice[i]));
        }
        ASSERT_EQ(static_cast<std::int16_t>(sum), whole[i]) << "sample " << i;
    }
    // Voices 1 and 3 muted: exactly voices 2 and 4.
    mutedVoices = 0b0101;
    const std::vector<std::int16_t> twoAndFour = Render(kLength);
    for (std::size_t i = 0; i < kLength; ++i) {
        ASSERT_EQ(twoAndFour[i], static_cast<std::int16_t>(alone[1][i] + alone[3][i]))
            << "sample " << i;
    }
    mutedVoices = 0xF;
    EXPECT_EQ(Render(kLength), std::vector<std::int16_t>(kLength, 0));
}

// The player's way to change a mute while playing: go on from the same sample with the new
// mutes. The stream then joins the muted render exactly there.
TEST_F(PlaybackTest, AMuteChangedWhilePlayingJoinsTheMutedRenderAtThatSample) {
    const std::vector<std::int16_t> whole = Render(kLength);
    mutedVoices = 0b0010;
    const std::vector<std::int16_t> muted = Render(kLength);
    mutedVoices = 0;
    ASSERT_EQ(Start(module_, kLength, 0, 0), ZANTOR_OK);
    EXPECT_EQ(Read(25000), std::vector<std::int16_t>(whole.begin(), whole.begin() + 25000));
    ASSERT_EQ(zantor_set_mutes(tune_, 0b0010), ZANTOR_OK);
    ASSERT_EQ(zantor_seek(tune_, zantor_position(tune_)), ZANTOR_OK);
    const std::vector<std::int16_t> rest = Read(kLength);
    EXPECT_EQ(rest, std::vector<std::int16_t>(muted.begin() + 25000, muted.end()));
}

TEST_F(PlaybackTest, TheFadeScalesOnlyTheLastSamplesDownTowardSilence) {
    const std::vector<std::int16_t> plain = Render(kLength);
    struct Case {
        std::uint64_t fade;
        std::uint64_t firstFaded;
    };
    for (const Case c : {Case{0, kLength}, Case{1, kLength - 1}, Case{22050, kLength - 22050},
                         Case{kLength, 0}, Case{2 * kLength, 0}}) {
        const std::vector<std::int16_t> faded = Render(kLength, c.fade);
        ASSERT_EQ(faded.size(), kLength);
        for (std::size_t i = 0; i < kLength; ++i) {
            const std::int64_t expected =
                i < c.firstFaded ? plain[i]
                                 : std::int64_t{plain[i]} * static_cast<std::int64_t>(kLength - i) /
                                       static_cast<std::int64_t>(std::min(c.fade, kLength));
            ASSERT_EQ(faded[i], expected) << "fade " << c.fade << ", sample " << i;
        }
    }
    // The faded render from a later start is still the same stream.
    ASSERT_EQ(Start(module_, kLength, 22050, 50000), ZANTOR_OK);
    const std::vector<std::int16_t> fadedTail = Read(kLength);
    const std::vector<std::int16_t> faded = Render(kLength, 22050);
    EXPECT_EQ(fadedTail, std::vector<std::int16_t>(faded.begin() + 50000, faded.end()));
}

TEST_F(PlaybackTest, AnEndlessPlaybackKeepsGoingAndIgnoresTheFade) {
    const std::vector<std::int16_t> plain = Render(kLength);
    ASSERT_EQ(Start(module_, ZANTOR_ENDLESS, 22050, 0), ZANTOR_OK);
    EXPECT_EQ(Read(kLength), plain);
    std::vector<std::int16_t> more(100);
    std::size_t n = 0;
    EXPECT_EQ(zantor_render(tune_, more.data(), more.size(), &n), ZANTOR_OK);
    EXPECT_EQ(n, more.size());
}

TEST_F(PlaybackTest, AFileThatIsNotAModuleDoesNotStart) {
    std::vector<std::uint8_t> notAModule = module_;
    notAModule[0] = 'X';
    EXPECT_EQ(Start(notAModule, kLength, 0, 0), ZANTOR_ERROR_NOT_A_MODULE);
    EXPECT_EQ(tune_, nullptr);
}

// At 3 ticks a row the first row is read on tick 2 (counting from 0) and row r of the pattern
// on tick 2 + 3r; after 32 rows every voice enters its second sequence row.
TEST_F(PlaybackTest, TheTickRecordsTellTheRowsAndTheChannelsOfTheSampleHeard) {
    ASSERT_EQ(Start(module_, kLength, 0, 0), ZANTOR_OK);
    Read(120 * kSamplesPerTick);
    struct Case {
        std::uint64_t tick;
        std::uint16_t sequenceRow;
        std::uint8_t patternRow;
    };
    for (const Case c : {Case{0, 0, 0}, Case{2, 0, 0}, Case{5, 0, 1}, Case{97, 0, 31},
                         Case{98, 1, 0}, Case{101, 1, 1}}) {
        const zantor_tick_view view = TickViewAt(c.tick * kSamplesPerTick + kSamplesPerTick / 2);
        EXPECT_EQ(view.speed, 3);
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_EQ(view.voices[v].sequence_row, c.sequenceRow) << "tick " << c.tick;
            EXPECT_EQ(view.voices[v].pattern_row, c.patternRow) << "tick " << c.tick;
        }
    }
    const zantor_tick_view playing = TickViewAt(10 * kSamplesPerTick);
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(playing.voices[v].on, 1);
        EXPECT_EQ(playing.voices[v].volume, 20 + 10 * v);
    }
    // The render runs ahead in whole calls of 16384: four of them hold ticks 0 to 148. A sample
    // beyond gets the latest of them, row 48 of the tune, not a stale or an empty record.
    const zantor_tick_view latest = TickViewAt(kLength * 10);
    EXPECT_EQ(latest.voices[0].sequence_row, 1);
    EXPECT_EQ(latest.voices[0].pattern_row, 16);
}

TEST_F(PlaybackTest, AMutedVoiceStillShowsItsChannel) {
    mutedVoices = 0b0001;
    ASSERT_EQ(Start(module_, kLength, 0, 0), ZANTOR_OK);
    Read(20 * kSamplesPerTick);
    const zantor_tick_view view = TickViewAt(10 * kSamplesPerTick);
    EXPECT_EQ(view.voices[0].on, 1);
    EXPECT_EQ(view.voices[0].volume, 20);
}

}  // namespace
