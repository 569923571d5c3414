// How fast the core renders the demo tune, in the program's own calls of 16384 samples:
// samples per second, and how many times faster than real time that is, with the channels mixed
// together and with them kept apart; and how long a seek takes, into the demo and an hour into
// the worst hostile files.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "mixer/mixer.h"
#include "playback/playback.h"
#include "replay/module_image.h"
#include "tune/tune_start.h"

using namespace zantor;

namespace {

// Renders the demo in calls of 16384 samples, with each channel's samples kept apart as well
// when `apart` is set.
void RenderDemo(benchmark::State& state, bool apart) {
    static const ModuleImage image = LoadFileImage(DEMO_MODULE_PATH);
    static Tune tune{};
    if (!image ||
        zantor::TuneStart(tune, image.view(), TuneTick, &tune) != zantor::StartResult::started) {
        state.SkipWithError("cannot load " DEMO_MODULE_PATH);
        return;
    }
    static std::array<std::int16_t, kRenderChunk> buffer;
    static std::array<std::array<std::int16_t, kRenderChunk>, 4> channels;
    std::int16_t* const voices[4] = {channels[0].data(), channels[1].data(), channels[2].data(),
                                     channels[3].data()};
    for (auto _ : state) {
        if (apart) {
            zantor::MixerRenderVoices(tune.mixer, tune.channels, buffer.data(), voices,
                                      kRenderChunk);
        } else {
            MixerRender(tune.mixer, tune.channels, buffer.data(), kRenderChunk);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const auto samples = static_cast<double>(state.iterations()) * kRenderChunk;
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["realtime_factor"] =
        benchmark::Counter(samples / kSampleRate, benchmark::Counter::kIsRate);
    zantor::TuneFree(tune);
}
BENCHMARK_CAPTURE(RenderDemo, Mixed, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderDemo, VoicesApart, true)->Unit(benchmark::kMicrosecond);

// What a seek or a mute in fc14 play costs: the replayer cannot seek, so the player replays the
// tune from its start to the sample asked for, moving the channels on without mixing. Measured
// for the demo some minutes in, and an hour into the hostile files whose every tick jumps the
// most.
void Seek(benchmark::State& state, const char* path) {
    const ModuleImage image = LoadFileImage(path);
    const auto seconds = static_cast<std::uint64_t>(state.range(0));
    static zantor::Playback playback{};
    for (auto _ : state) {
        if (!image ||
            zantor::PlaybackStart(playback, image.view(), zantor::kEndless, 0,
                                  seconds * kSampleRate) != zantor::StartResult::started) {
            state.SkipWithError("cannot load the module");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["audio_seconds"] = static_cast<double>(seconds);
    zantor::PlaybackFree(playback);
}
BENCHMARK_CAPTURE(Seek, Demo, DEMO_MODULE_PATH)->Arg(10)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Seek, JumpsToItself,
                  CORPUS_DIR "/broken/frequency-0xE7-to-itself-in-every-voice.fc4")
    ->Arg(3600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Seek, ChainThrough256,
                  CORPUS_DIR "/broken/frequency-0xE7-chain-through-256-sequences.fc4")
    ->Arg(3600)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
