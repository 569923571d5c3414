// Each voice's samples beside the mix: the mix is zantor_render's, sample for sample, and each
// voice is what the tune gives with the three others muted (mutes leave the other voices exactly
// as they were), so that in the exact sound the four add up to the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "builder/module_builder.h"
#include "builder/random_tune.h"
#include "open_tune.h"
#include "zantor/zantor.h"

namespace {

using Samples = std::vector<std::int16_t>;

// The demo and random tunes from the builder.
std::vector<std::vector<std::uint8_t>> Modules(int randomTunes) {
    std::vector<std::vector<std::uint8_t>> modules = {DemoModule()};
    std::mt19937 random(22);
    for (int i = 0; i < randomTunes; ++i) {
        modules.push_back(fc14build::BuildModule(fc14build::RandomTune(random)).bytes);
    }
    return modules;
}

std::uint32_t Channels(zantor_tune* tune) {
    std::uint32_t channels = 0;
    EXPECT_EQ(zantor_output(tune, nullptr, &channels), ZANTOR_OK);
    return channels;
}

// The next `frames` frames in calls of `callSize`.
Samples Render(zantor_tune* tune, std::size_t frames, std::size_t callSize) {
    const std::size_t channels = Channels(tune);
    Samples samples(frames * channels);
    for (std::size_t done = 0; done < frames;) {
        std::size_t written = 0;
        EXPECT_EQ(zantor_render(tune, samples.data() + done * channels,
                                std::min(callSize, frames - done), &written),
                  ZANTOR_OK);
        if (written == 0) {
            samples.resize(done * channels);
            break;
        }
        done += written;
    }
    return samples;
}

struct Apart {
    Samples mix;
    std::array<Samples, 4> voices;
};

// The next `frames` frames and each voice's, in calls of `callSize`.
Apart RenderApart(zantor_tune* tune, std::size_t frames, std::size_t callSize) {
    const std::size_t channels = Channels(tune);
    Apart apart{Samples(frames * channels), {}};
    for (Samples& voice : apart.voices) {
        voice.resize(frames);
    }
    std::size_t done = 0;
    while (done < frames) {
        std::int16_t* const voices[4] = {
            apart.voices[0].data() + done, apart.voices[1].data() + done,
            apart.voices[2].data() + done, apart.voices[3].data() + done};
        std::size_t written = 0;
        EXPECT_EQ(zantor_render_voices(tune, apart.mix.data() + done * channels, voices,
                                       std::min(callSize, frames - done), &written),
                  ZANTOR_OK);
        if (written == 0) {
            break;
        }
        done += written;
    }
    apart.mix.resize(done * channels);
    for (Samples& voice : apart.voices) {
        voice.resize(done);
    }
    return apart;
}

// The tune with every voice but `voice` muted, from its start.
Samples Alone(const std::vector<std::uint8_t>& module, std::size_t voice, std::size_t frames,
              const zantor_output_format* format = nullptr, std::uint64_t fade = 0) {
    OpenTune tune(module, format);
    EXPECT_EQ(zantor_set_mutes(tune.get(), 0xFu & ~(1u << voice)), ZANTOR_OK);
    if (fade > 0) {
        EXPECT_EQ(zantor_set_length(tune.get(), frames, fade), ZANTOR_OK);
    }
    return Render(tune.get(), frames, 16384);
}

// Where two runs of samples first differ, for the message.
std::size_t FirstDifference(const Samples& a, const Samples& b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                    a.begin());
}

constexpr std::size_t kFrames = 3 * ZANTOR_EXACT_RATE;

TEST(VoicesApart, TheExactVoicesAddUpToTheMixAndTheMixIsTheRenders) {
    const auto modules = Modules(24);
    for (std::size_t m = 0; m < modules.size(); ++m) {
        SCOPED_TRACE(testing::Message() << "module " << m);
        OpenTune plain(modules[m]);
        const Samples reference = Render(plain.get(), kFrames, 16384);
        for (const std::size_t callSize : {std::size_t{16384}, std::size_t{1000}, kFrames}) {
            OpenTune tune(modules[m]);
            const Apart apart = RenderApart(tune.get(), kFrames, callSize);
            ASSERT_EQ(apart.mix, reference) << "calls of " << callSize << ", first difference at "
                                            << FirstDifference(apart.mix, reference);
            for (std::size_t i = 0; i < kFrames; ++i) {
                const auto sum = static_cast<std::int16_t>(apart.voices[0][i] + apart.voices[1][i] +
                                                           apart.voices[2][i] + apart.voices[3][i]);
                ASSERT_EQ(sum, apart.mix[i]) << "calls of " << callSize << ", sample " << i;
            }
        }
    }
}

TEST(VoicesApart, EachExactVoiceIsTheTuneWithTheOthersMuted) {
    const auto modules = Modules(6);
    for (std::size_t m = 0; m < modules.size(); ++m) {
        SCOPED_TRACE(testing::Message() << "module " << m);
        OpenTune tune(modules[m]);
        const Apart apart = RenderApart(tune.get(), kFrames, 4410);
        bool heard = false;
        for (std::size_t v = 0; v < 4; ++v) {
            const Samples alone = Alone(modules[m], v, kFrames);
            EXPECT_EQ(apart.voices[v], alone) << "voice " << v << ", first difference at "
                                              << FirstDifference(apart.voices[v], alone);
            heard = heard ||
                    std::any_of(alone.begin(), alone.end(), [](std::int16_t s) { return s != 0; });
        }
        EXPECT_TRUE(heard || m > 0) << "the demo is silent: the test shows nothing";
    }
}

// A muted voice adds nothing and its samples are 0; a fade fades the mix and each voice alike,
// each taken toward 0, so there the sum may miss the mix by the four roundings.
TEST(VoicesApart, MutesSilenceTheirVoicesAndAFadeFadesEachVoiceAsTheMix) {
    const std::vector<std::uint8_t> demo = DemoModule();
    OpenTune muted(demo);
    ASSERT_EQ(zantor_set_mutes(muted.get(), 0b0101), ZANTOR_OK);
    const Apart apart = RenderApart(muted.get(), kFrames, 16384);
    EXPECT_EQ(apart.voices[0], Samples(kFrames, 0));
    EXPECT_EQ(apart.voices[2], Samples(kFrames, 0));
    OpenTune mutedPlain(demo);
    ASSERT_EQ(zantor_set_mutes(mutedPlain.get(), 0b0101), ZANTOR_OK);
    EXPECT_EQ(apart.mix, Render(mutedPlain.get(), kFrames, 16384));

    constexpr std::uint64_t kFade = 2 * ZANTOR_EXACT_RATE;
    OpenTune fading(demo);
    ASSERT_EQ(zantor_set_length(fading.get(), kFrames, kFade), ZANTOR_OK);
    const Apart faded = RenderApart(fading.get(), kFrames + 100, 5000);
    ASSERT_EQ(faded.mix.size(), kFrames);
    OpenTune fadingPlain(demo);
    ASSERT_EQ(zantor_set_length(fadingPlain.get(), kFrames, kFade), ZANTOR_OK);
    EXPECT_EQ(faded.mix, Render(fadingPlain.get(), kFrames, 16384));
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(faded.voices[v], Alone(demo, v, kFrames, nullptr, kFade)) << "voice " << v;
    }
    int largestMiss = 0;
    for (std::size_t i = 0; i < kFrames; ++i) {
        const int sum =
            faded.voices[0][i] + faded.voices[1][i] + faded.voices[2][i] + faded.voices[3][i];
        const int miss = std::abs(sum - faded.mix[i]);
        ASSERT_TRUE(miss == 0 || i >= kFrames - kFade) << "sample " << i;
        largestMiss = std::max(largestMiss, miss);
    }
    EXPECT_LE(largestMiss, 4);
}

// A first call that finds part of the library's own call handed out without voices, or a
// position reached by a seek, gives the voices from there on all the same.
TEST(VoicesApart, AFirstCallAfterPlainRendersOrASeekGivesTheVoicesFromThere) {
    const std::vector<std::uint8_t> demo = DemoModule();
    constexpr std::size_t kBefore = 20000;
    constexpr std::size_t kMore = 1000;
    OpenTune whole(demo);
    const Apart reference = RenderApart(whole.get(), kFrames + 2 * kMore, 16384);
    const auto part = [](const Samples& samples, std::size_t from, std::size_t count) {
        return Samples(samples.begin() + static_cast<std::ptrdiff_t>(from),
                       samples.begin() + static_cast<std::ptrdiff_t>(from + count));
    };

    OpenTune rendered(demo);
    ASSERT_EQ(Render(rendered.get(), kBefore, 7000), part(reference.mix, 0, kBefore));
    OpenTune sought(demo);
    ASSERT_EQ(zantor_seek(sought.get(), kBefore), ZANTOR_OK);
    for (zantor_tune* tune : {rendered.get(), sought.get()}) {
        const Apart rest = RenderApart(tune, kFrames - kBefore, 3000);
        EXPECT_EQ(rest.mix, part(reference.mix, kBefore, kFrames - kBefore));
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_EQ(rest.voices[v], part(reference.voices[v], kBefore, kFrames - kBefore))
                << "voice " << v;
        }
        // From then on zantor_render makes them too, so that a later call of either kind fits.
        EXPECT_EQ(Render(tune, kMore, 300), part(reference.mix, kFrames, kMore));
        const Apart after = RenderApart(tune, kMore, 300);
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_EQ(after.voices[v], part(reference.voices[v], kFrames + kMore, kMore))
                << "voice " << v;
        }
    }
}

// In the hi-fi sound each voice is its own band-limited, filtered line at the mix's gain: what
// the tune gives on its side at full separation with the other voices muted.
TEST(VoicesApart, EachHifiVoiceIsItsSideAtFullSeparationWithTheOthersMuted) {
    const std::vector<std::uint8_t> demo = DemoModule();
    const zantor_output_format formats[] = {
        {sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, 48000, 2, 50, ZANTOR_FILTER_NONE,
         ZANTOR_GAIN_DEFAULT},
        {sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, 22050, 1, 0, ZANTOR_FILTER_A500_LED,
         ZANTOR_GAIN_DEFAULT},
    };
    for (const zantor_output_format& format : formats) {
        SCOPED_TRACE(testing::Message() << format.rate << " Hz, filter " << format.filter);
        const std::size_t frames = 2 * format.rate;
        OpenTune plain(demo, &format);
        const Samples reference = Render(plain.get(), frames, 16384);
        OpenTune tune(demo, &format);
        const Apart apart = RenderApart(tune.get(), frames, 1111);
        EXPECT_EQ(apart.mix, reference);

        zantor_output_format sideOnly = format;
        sideOnly.channels = 2;
        sideOnly.separation = 100;
        for (std::size_t v = 0; v < 4; ++v) {
            const Samples alone = Alone(demo, v, frames, &sideOnly);
            const std::size_t side = v == 0 || v == 3 ? 0 : 1;
            Samples own(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                own[f] = alone[2 * f + side];
            }
            EXPECT_EQ(apart.voices[v], own) << "voice " << v << ", first difference at "
                                            << FirstDifference(apart.voices[v], own);
        }

        // After plain renders the first call replays to its position and goes on as a render
        // with the voices from the start would.
        OpenTune late(demo, &format);
        Render(late.get(), frames / 2, 5000);
        const Apart rest = RenderApart(late.get(), frames - frames / 2, 5000);
        EXPECT_EQ(rest.mix,
                  Samples(reference.begin() + frames / 2 * format.channels, reference.end()));
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_EQ(rest.voices[v],
                      Samples(apart.voices[v].begin() + frames / 2, apart.voices[v].end()))
                << "voice " << v;
        }
    }
}

}  // namespace
