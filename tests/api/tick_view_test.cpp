// The views of a tick against the renderers' own schedule: at every frame, zantor_tick_view_at and
// zantor_voice_states_at must give what the tick that governs that frame left, where the renderer
// really runs its ticks. The exact
// sound runs them inside its calls of 16384 samples, so a tick whose 441 samples begin in the
// tail of one call runs at the start of the next; the hi-fi sound runs them every rate / 50
// frames, the fraction carried.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "builder/module_builder.h"
#include "hifi/hifi.h"
#include "mixer/tick_clock.h"
#include "replay/replay.h"
#include "tune/tune_start.h"
#include "zantor/zantor.h"

using namespace zantor;

namespace {

// Four voices whose volumes go round seven steps, one a tick: a view one tick off shows another
// volume.
std::vector<std::uint8_t> VolumeEveryTickModule() {
    using namespace fc14build;
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 2, 3}, .speed = 5}, {.pattern = {1, 2, 3, 0}}};
    const std::uint8_t notes[4] = {24, 31, 36, 43};
    for (std::uint8_t v = 0; v < 4; ++v) {
        parts.patterns.push_back({{notes[v], v}});
        std::vector<std::uint8_t> volumes;
        for (std::uint8_t step = 1; step <= 7; ++step) {
            volumes.push_back(static_cast<std::uint8_t>(8 * step + v));
        }
        volumes.insert(volumes.end(), {0xE0, 5});  // back to the first volume
        parts.volumeSequences.push_back({.speed = 1, .freqSeq = v, .data = volumes});
        parts.freqSequences.push_back({0xE2, static_cast<std::uint8_t>(10 + v), 0x00, 0xE1});
        parts.waveforms[v] = Square(8 + 4 * v, static_cast<std::int8_t>(40 + 10 * v));
    }
    return BuildModule(parts).bytes;
}

// What a tick left that the view shows, and the first frame it governs.
struct TickRecord {
    std::uint64_t firstFrame;
    std::uint16_t speed;
    std::array<std::uint8_t, 4> volumes;
};

// Replays a module through a renderer's tick callback, noting each tick and the frame that the
// sound has reached when it runs.
struct TickRecorder {
    std::unique_ptr<Tune> tune = std::make_unique<Tune>();
    std::vector<TickRecord> ticks;
    std::uint64_t frame = 0;
};

void RecordTick(void* context) {
    TickRecorder& recorder = *static_cast<TickRecorder*>(context);
    Tune& tune = *recorder.tune;
    FcTick(tune.replay, tune.channels);
    TickRecord record{.firstFrame = recorder.frame, .speed = tune.replay.song.speed, .volumes = {}};
    for (std::size_t v = 0; v < 4; ++v) {
        record.volumes[v] = static_cast<std::uint8_t>(tune.channels.registers[v].volume);
    }
    recorder.ticks.push_back(record);
}

// The ticks of the first `frames` frames of the module in `format` (none: the exact sound), each
// placed where the renderer runs it: the exact sound on the mixer's own clock, in its calls of
// 16384, where a tick runs just before the stretch of samples it governs; the hi-fi sound one
// frame a call, so that a tick runs in the call of the first frame it governs.
std::vector<TickRecord> ScheduledTicks(const std::vector<std::uint8_t>& module,
                                       const zantor_output_format* format, std::uint64_t frames) {
    TickRecorder recorder;
    Tune& tune = *recorder.tune;
    EXPECT_EQ(TuneStart(tune, module, RecordTick, &recorder), StartResult::started);
    if (format == nullptr) {
        for (std::uint64_t call = 0; call * kRenderChunk < frames; ++call) {
            recorder.frame = call * kRenderChunk;
            MixerRunClock(tune.mixer, tune.channels, kRenderChunk,
                          [&recorder](std::uint32_t, std::uint32_t n) { recorder.frame += n; });
        }
    } else {
        auto state = std::make_unique<HifiState>();
        HifiInit(*state, {format->rate, format->channels, format->separation, HifiFilter::none},
                 RecordTick, &recorder);
        std::array<std::int16_t, 2> frame{};
        for (recorder.frame = 0; recorder.frame < frames; ++recorder.frame) {
            HifiRender(tune.channels, *state, frame.data(), 1);
        }
    }
    TuneFree(tune);
    return recorder.ticks;
}

struct Sound {
    std::string name;
    std::optional<zantor_output_format> format;  // none: the exact sound
    std::uint64_t frames;
    std::uint64_t start = 0;  // where playback begins, after a seek
};

void PrintTo(const Sound& sound, std::ostream* out) {
    *out << sound.name;
}

// What a view of frame `frame` shows that tells one tick from the next.
struct Shown {
    std::uint16_t speed;
    std::array<std::uint8_t, 4> volumes;
};

Shown TickViewShows(const zantor_tune* tune, std::uint64_t frame) {
    zantor_tick_view view = ZANTOR_TICK_VIEW_INIT;
    EXPECT_EQ(zantor_tick_view_at(tune, frame, &view), ZANTOR_OK);
    return {view.speed,
            {view.voices[0].volume, view.voices[1].volume, view.voices[2].volume,
             view.voices[3].volume}};
}

Shown VoiceStatesShow(const zantor_tune* tune, std::uint64_t frame) {
    zantor_voice_states states = ZANTOR_VOICE_STATES_INIT;
    EXPECT_EQ(zantor_voice_states_at(tune, frame, &states), ZANTOR_OK);
    return {states.speed,
            {states.voices[0].volume, states.voices[1].volume, states.voices[2].volume,
             states.voices[3].volume}};
}

struct View {
    std::string name;
    Shown (*at)(const zantor_tune* tune, std::uint64_t frame);
};

void PrintTo(const View& view, std::ostream* out) {
    *out << view.name;
}

class TickViewTest : public ::testing::TestWithParam<std::tuple<Sound, View>> {
  protected:
    void TearDown() override { zantor_close(&tune_); }

    zantor_tune* tune_ = nullptr;
};

// Reads in calls of awkward sizes up to `frames` and, after each, asks for the view of every frame
// it gave.
TEST_P(TickViewTest, EveryFrameShowsTheTickThatGovernsIt) {
    const auto& [sound, view] = GetParam();
    const std::vector<std::uint8_t> module = VolumeEveryTickModule();
    const zantor_output_format* format = sound.format ? &*sound.format : nullptr;
    const std::vector<TickRecord> ticks = ScheduledTicks(module, format, sound.frames);
    ASSERT_GT(ticks.size(), 100u);
    // From the first note on, every tick changes a volume.
    for (std::size_t k = 4; k < ticks.size(); ++k) {
        ASSERT_NE(ticks[k].volumes, ticks[k - 1].volumes) << "tick " << k;
    }

    ASSERT_EQ(zantor_open_with(module.data(), module.size(), format, &tune_), ZANTOR_OK);
    if (sound.start > 0) {
        ASSERT_EQ(zantor_seek(tune_, sound.start), ZANTOR_OK);
    }
    std::uint32_t channels = 0;
    ASSERT_EQ(zantor_output(tune_, nullptr, &channels), ZANTOR_OK);
    const std::uint64_t calls[] = {1000, 441, 16384, 7, 2999};
    std::vector<std::int16_t> buffer(16384 * channels);
    std::size_t governing = 0;
    std::uint64_t wrong = 0;
    std::string firstWrong;
    for (std::uint64_t frame = sound.start, call = 0; frame < sound.frames; ++call) {
        const std::uint64_t count = std::min(calls[call % std::size(calls)], sound.frames - frame);
        std::size_t written = 0;
        ASSERT_EQ(zantor_render(tune_, buffer.data(), count, &written), ZANTOR_OK);
        ASSERT_EQ(written, count);
        for (const std::uint64_t end = frame + written; frame < end; ++frame) {
            while (governing + 1 < ticks.size() && ticks[governing + 1].firstFrame <= frame) {
                ++governing;
            }
            const Shown shown = view.at(tune_, frame);
            const TickRecord& tick = ticks[governing];
            if (shown.speed != tick.speed || shown.volumes != tick.volumes) {
                if (wrong++ == 0) {
                    firstWrong = "frame " + std::to_string(frame) + " (tick " +
                                 std::to_string(governing) + ", from frame " +
                                 std::to_string(tick.firstFrame) + ") shows volume " +
                                 std::to_string(shown.volumes[0]) + " where its tick left " +
                                 std::to_string(tick.volumes[0]);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0u) << "the first: " << firstWrong;
}

zantor_output_format Hifi(std::uint32_t rate, std::uint32_t channels) {
    return {sizeof(zantor_output_format), ZANTOR_SOUND_HIFI,  rate, channels, 50,
            ZANTOR_FILTER_NONE,           ZANTOR_GAIN_DEFAULT};
}

// Four of the exact sound's calls, from the start and from inside the second; at 11025 Hz a tick
// is 220.5 frames. Both views read the same kept ticks, so each must hold to the schedule.
INSTANTIATE_TEST_SUITE_P(
    Sounds, TickViewTest,
    ::testing::Combine(
        ::testing::Values(Sound{"exact", std::nullopt, 4 * 16384},
                          Sound{"exact_after_a_seek", std::nullopt, 4 * 16384, 20000},
                          Sound{"hifi_48000_stereo", Hifi(48000, 2), 3 * 48000},
                          Sound{"hifi_48000_stereo_after_a_seek", Hifi(48000, 2), 3 * 48000, 70001},
                          Sound{"hifi_11025_mono", Hifi(11025, 1), 3 * 11025}),
        ::testing::Values(View{"tick_view", TickViewShows}, View{"voice_states", VoiceStatesShow})),
    [](const auto& info) {
        return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
    });

}  // namespace
