// How fast the core renders the demo tune, in the program's own calls of 16384 samples:
// samples per second, and how many times faster than real time that is; and how long the
// player takes to seek into it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "playback/playback.h"
#include "replay/module_image.h"
#include "tune/tune_start.h"

namespace {

void RenderDemo(benchmark::State& state) {
    static const ModuleImage image = LoadFileImage(DEMO_MODULE_PATH);
    static Tune tune{};
    if (!image || zantor::TuneStart(tune, image.view(), FcTick) != zantor::StartResult::started) {
        state.SkipWithError("cannot load " DEMO_MODULE_PATH);
        return;
    }
    static std::array<std::int16_t, kRenderChunk> buffer;
    for (auto _ : state) {
        MixerRender(tune, buffer.data(), kRenderChunk);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const auto samples = static_cast<double>(state.iterations()) * kRenderChunk;
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["realtime_factor"] =
        benchmark::Counter(samples / kSampleRate, benchmark::Counter::kIsRate);
    zantor::TuneFree(tune);
}
BENCHMARK(RenderDemo)->Unit(benchmark::kMicrosecond);

// What a seek or a mute in fc14 play costs: the core cannot seek, so the player replays the
// tune silently from its start to the sample asked for. Measured for a point some minutes in.
void SeekInDemo(benchmark::State& state) {
    static const ModuleImage image = LoadFileImage(DEMO_MODULE_PATH);
    const auto seconds = static_cast<std::uint64_t>(state.range(0));
    static zantor::Playback playback{};
    for (auto _ : state) {
        if (zantor::PlaybackStart(playback, image.view(), zantor::kEndless, 0,
                                  seconds * kSampleRate) != zantor::StartResult::started) {
            state.SkipWithError("cannot load " DEMO_MODULE_PATH);
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["audio_seconds"] = static_cast<double>(seconds);
    zantor::PlaybackFree(playback);
}
BENCHMARK(SeekInDemo)->Arg(10)->Arg(180)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
