// How fast the core renders the demo tune, in the program's own calls of 16384 samples:
// samples per second, and how many times faster than real time that is; and how long the
// player takes to seek into it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "mixer/mixer.h"
#include "playback.h"
#include "render_session.h"
#include "replay/module_image.h"
#include "replay/replay.h"

namespace {

constexpr std::int32_t kChunk = 16384;
constexpr double kSampleRate = 22050;

void RenderDemo(benchmark::State& state) {
    static const ModuleImage image = LoadFileImage(DEMO_MODULE_PATH);
    if (!image || MixerInit(FcTick, 50, 22050) == 0 || FcStart(image.view()) == 0) {
        state.SkipWithError("cannot load " DEMO_MODULE_PATH);
        return;
    }
    static std::array<std::int16_t, kChunk> buffer;
    for (auto _ : state) {
        MixerRender(buffer.data(), kChunk);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const auto samples = static_cast<double>(state.iterations()) * kChunk;
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["realtime_factor"] =
        benchmark::Counter(samples / kSampleRate, benchmark::Counter::kIsRate);
    MixerFree();
}
BENCHMARK(RenderDemo)->Unit(benchmark::kMicrosecond);

// What a seek or a mute in fc14 play costs: the core cannot seek, so the player replays the
// tune silently from its start to the sample asked for. Measured for a point some minutes in.
void SeekInDemo(benchmark::State& state) {
    static const ModuleImage image = LoadFileImage(DEMO_MODULE_PATH);
    const auto seconds = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) {
        if (fc14tool::PlaybackStart(image.view(), fc14tool::kEndless, 0,
                                    seconds * fc14tool::kSampleRate) == 0) {
            state.SkipWithError("cannot load " DEMO_MODULE_PATH);
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["audio_seconds"] = static_cast<double>(seconds);
}
BENCHMARK(SeekInDemo)->Arg(10)->Arg(180)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
