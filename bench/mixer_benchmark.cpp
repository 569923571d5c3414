// How close the exact mixer comes to the plainest loop that does its work (yardstick.h). The
// library renders tunes of several shapes in its calls of 16384 samples, and the end of the run
// prints each one's speed as a ratio to the yardstick's, measured in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "builder/module_builder.h"
#include "replay/module_image.h"
#include "tune/tune_start.h"
#include "tune_shapes.h"
#include "yardstick.h"
#include "zantor/zantor.h"

using namespace zantor;

namespace {

using Clock = std::chrono::steady_clock;

std::array<std::int16_t, kRenderChunk> buffer;

// One call's worth of the yardstick.
void MixYardstick() {
    fc14bench::MixYardstick(buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}

void Yardstick(benchmark::State& state) {
    for (auto _ : state) {
        MixYardstick();
    }
    state.SetItemsProcessed(state.iterations() * kRenderChunk);
}
BENCHMARK(Yardstick);

// Times `render` (one call of 16384 samples) against the yardstick, the two in turn, so that the
// machine's changing speed touches both alike; `vs_yardstick` is the yardstick's time over the
// render's, 1.0 when they are as fast.
template <typename Render>
void AgainstYardstick(benchmark::State& state, Render render) {
    Clock::duration yardstickTime{};
    Clock::duration renderTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        MixYardstick();
        const Clock::time_point middle = Clock::now();
        render();
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        const Clock::time_point end = Clock::now();
        yardstickTime += middle - start;
        renderTime += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
    }
    state.SetItemsProcessed(state.iterations() * kRenderChunk);
    state.counters["vs_yardstick"] = std::chrono::duration<double>(yardstickTime).count() /
                                     std::chrono::duration<double>(renderTime).count();
}

// The core's own render loop on a started tune, as zantor.exe drives it.
void RenderTune(benchmark::State& state, const std::vector<std::uint8_t>& module) {
    Tune tune{};
    if (zantor::TuneStart(tune, module, TuneTick, &tune) != zantor::StartResult::started) {
        state.SkipWithError("the tune does not start");
        return;
    }
    AgainstYardstick(
        state, [&tune] { MixerRender(tune.mixer, tune.channels, buffer.data(), kRenderChunk); });
    zantor::TuneFree(tune);
}

// The whole library path a front end takes: the C interface's render, fade test and all.
void RenderThroughApi(benchmark::State& state, const std::vector<std::uint8_t>& module) {
    zantor_tune* tune = nullptr;
    if (zantor_open(module.data(), module.size(), &tune) != ZANTOR_OK) {
        state.SkipWithError("the tune does not open");
        return;
    }
    AgainstYardstick(state, [tune] {
        std::size_t written = 0;
        zantor_render(tune, buffer.data(), buffer.size(), &written);
    });
    zantor_close(&tune);
}

std::vector<std::uint8_t> Demo() {
    const ModuleImage image = LoadFileImage(DEMO_MODULE_PATH);
    return {image.bytes.get(), image.bytes.get() + image.size};
}

const std::vector<std::uint8_t> longSamples = fc14bench::LongSampleTune();
const std::vector<std::uint8_t> shortWaveforms = fc14bench::ShortWaveformTune();
const std::vector<std::uint8_t> oneShots = fc14bench::OneShotTune();
const std::vector<std::uint8_t> demo = Demo();

BENCHMARK_CAPTURE(RenderTune, LongSamples, longSamples)->UseManualTime();
BENCHMARK_CAPTURE(RenderTune, ShortWaveforms, shortWaveforms)->UseManualTime();
BENCHMARK_CAPTURE(RenderTune, OneShots, oneShots)->UseManualTime();
BENCHMARK_CAPTURE(RenderTune, Demo, demo)->UseManualTime();
BENCHMARK_CAPTURE(RenderThroughApi, LongSamples, longSamples)->UseManualTime();
BENCHMARK_CAPTURE(RenderThroughApi, ShortWaveforms, shortWaveforms)->UseManualTime();
BENCHMARK_CAPTURE(RenderThroughApi, OneShots, oneShots)->UseManualTime();
BENCHMARK_CAPTURE(RenderThroughApi, Demo, demo)->UseManualTime();

// The longest tick a well-formed module can ask for: speed 1, a note on every row for every
// voice, and each note's frequency sequence the longest legal chain, through all 256 sequences.
std::vector<std::uint8_t> LongestTickTune() {
    using namespace fc14build;
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 0, 0, 0}, .speed = 1}};
    Pattern pattern;
    for (int row = 0; row < 32; ++row) {
        pattern.push_back({24, 0});
    }
    parts.patterns = {pattern};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {40, 0xE1}}};
    parts.freqSequences.resize(256);
    for (std::size_t n = 0; n < 256; ++n) {
        FreqSequence& sequence = parts.freqSequences[n];
        for (int hold = 0; hold < 31; ++hold) {
            sequence.insert(sequence.end(), {0xE8, 0});
        }
        sequence.insert(sequence.end(), {0xE7, static_cast<std::uint8_t>((n + 1) % 256)});
    }
    parts.freqSequences[255].back() = 0x15;  // the chain ends in a pitch value
    parts.freqSequences[255][62] = 0x15;
    return BuildModule(parts).bytes;
}

void Tick(benchmark::State& state, const std::vector<std::uint8_t>& module) {
    Tune tune{};
    if (zantor::TuneStart(tune, module, TuneTick, &tune) != zantor::StartResult::started) {
        state.SkipWithError("the tune does not start");
        return;
    }
    for (auto _ : state) {
        FcTick(tune.replay, tune.channels);
        benchmark::ClobberMemory();
    }
    zantor::TuneFree(tune);
}
BENCHMARK_CAPTURE(Tick, Demo, demo)->Unit(benchmark::kNanosecond);
const std::vector<std::uint8_t> longestTick = LongestTickTune();
BENCHMARK_CAPTURE(Tick, LongestWellFormed, longestTick)->Unit(benchmark::kMicrosecond);

// Prints the runs as usual, and at the end each render's speed as a ratio to the yardstick's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // One figure a benchmark: its median over repetitions (--benchmark_repetitions=N), or
        // its one run.
        for (const Run& run : runs) {
            const auto ratio = run.counters.find("vs_yardstick");
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (ratio != run.counters.end() && (median || run.run_type == Run::RT_Iteration)) {
                ratios_[run.run_name.str()] = ratio->second.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nSpeed as a ratio to the yardstick, timed in turn with it:\n");
        for (const auto& [name, ratio] : ratios_) {
            std::printf("  %-44s %.2f\n", name.c_str(), ratio);
        }
    }

  private:
    std::map<std::string, double> ratios_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
