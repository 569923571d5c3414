// How long the pass-length measurement takes: from the sequencer alone on the demo tune, on the
// two files whose ticks are the heaviest a replay can meet, and on the tunes with the most row
// steps that end a pattern; and, for comparison, the full replay's measurement of the demo.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "builder/module_builder.h"
#include "length/pass_length.h"
#include "replay/module_format.h"
#include "replay/module_image.h"
#include "replayed_passes.h"

using namespace zantor;

namespace {

constexpr std::uint32_t kHour = 3600 * 50;

void Measure(benchmark::State& state, std::span<const std::uint8_t> image, std::uint32_t passes) {
    zantor::PassLength length{};
    for (auto _ : state) {
        length = zantor::MeasurePasses(image, passes, kHour);
        benchmark::DoNotOptimize(length);
    }
    state.counters["ticks"] = length.ticks;
}

void PassLengthOfFile(benchmark::State& state, const std::string& path) {
    const ModuleImage image = LoadFileImage(path.c_str());
    if (!image) {
        state.SkipWithError(("cannot load " + path).c_str());
        return;
    }
    Measure(state, image.view(), 1);
}
BENCHMARK_CAPTURE(PassLengthOfFile, demo, DEMO_MODULE_PATH)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PassLengthOfFile, jump_to_itself_in_every_voice,
                  CORPUS_DIR "/broken/frequency-0xE7-to-itself-in-every-voice.fc4")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PassLengthOfFile, jump_chain_through_256_sequences,
                  CORPUS_DIR "/broken/frequency-0xE7-chain-through-256-sequences.fc4")
    ->Unit(benchmark::kMicrosecond);

// The tunes with the most row steps in which a pattern ends: at one tick a row, voice 0's
// pattern ends at every row step. When all four voices end theirs there too, the walk comes
// back to where it was after two rows and counts the hour's rounds at once; when voices 1 to 3
// play 32 rows a pattern through 5041 rows, it walks the 161312 row steps of the first pass one
// by one, near the most it can walk: one row step for each of the hour's ticks.
fc14build::BuiltModule EveryRowStepEnds(std::size_t rows, std::uint8_t otherVoicesPattern) {
    fc14build::ModuleParts parts;
    parts.sequence.assign(
        rows, {.pattern = {0, otherVoicesPattern, otherVoicesPattern, otherVoicesPattern}});
    parts.sequence[0].speed = 1;
    parts.patterns = {{{0, 0}, {fc14::kPatternEnd, 0}}, {}};
    return fc14build::BuildModule(parts);
}

void PassLengthOfRepeatingDenseTune(benchmark::State& state) {
    const fc14build::BuiltModule module = EveryRowStepEnds(2, 0);
    Measure(state, module.bytes, kHour);
}
BENCHMARK(PassLengthOfRepeatingDenseTune)->Unit(benchmark::kMicrosecond);

void PassLengthOfLongestDenseFirstPass(benchmark::State& state) {
    const fc14build::BuiltModule module = EveryRowStepEnds(fc14::kMaxRows, 1);
    Measure(state, module.bytes, 1);
}
BENCHMARK(PassLengthOfLongestDenseFirstPass)->Unit(benchmark::kMicrosecond);

// The measurement as the tool made it before: the replayer's every tick until every voice has
// looped.
void ReplayedPassLengthOfDemo(benchmark::State& state) {
    const ModuleImage image = LoadFileImage(DEMO_MODULE_PATH);
    if (!image) {
        state.SkipWithError("cannot load " DEMO_MODULE_PATH);
        return;
    }
    zantor::PassLength length{};
    for (auto _ : state) {
        length = fc14length::ReplayedPasses(image.view(), 1, kHour);
        benchmark::DoNotOptimize(length);
    }
    state.counters["ticks"] = length.ticks;
}
BENCHMARK(ReplayedPassLengthOfDemo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
