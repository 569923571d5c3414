// How fast fc14 info measures the loudness of one pass: the demo rendered and metered (EBU R128
// integrated loudness, loudness range and true peak) in the exact sound and in the hi-fi sound
// at its defaults, in seconds of sound a second.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "info_loudness.h"
#include "load_module.h"

namespace {

// state.range(0): 0 for the exact sound, 1 for the hi-fi sound at its defaults.
void MeasureDemoPass(benchmark::State& state) {
    std::string error;
    const std::optional<fc14tool::LoadedModule> module = fc14tool::LoadModule(DEMO_MODULE, error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    const zantor_output_format exact = {
        sizeof(zantor_output_format), ZANTOR_SOUND_EXACT, ZANTOR_EXACT_RATE, 1, 0,
        ZANTOR_FILTER_NONE,           ZANTOR_GAIN_DEFAULT};
    const zantor_output_format hifi = ZANTOR_HIFI_DEFAULT;
    const zantor_output_format sound = state.range(0) == 0 ? exact : hifi;
    const double seconds =
        static_cast<double>(fc14tool::PassLength(module->tune.get(), 1).samples) /
        ZANTOR_EXACT_RATE;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fc14tool::MeasurePass(*module, {&sound, 1}));
    }
    state.counters["sound_seconds_per_second"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MeasureDemoPass)->Arg(0)->Arg(1)->ArgName("hifi")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
