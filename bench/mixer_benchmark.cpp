// How close the exact mixer comes to the plainest loop that does its work. The yardstick mixes
// four channels with nothing else: per output sample and channel it fetches a byte, looks it up
// in the volume table, adds it in 16 bits and moves the 17.15 position on; no segment ends, no
// ticks. The library then renders tunes of several shapes in its calls of 16384 samples, and the
// end of the run prints each one's speed as a ratio to the yardstick's, measured in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "builder/module_builder.h"
#include "replay/module_image.h"
#include "tune/tune_start.h"
#include "tune_shapes.h"
#include "zantor/zantor.h"

namespace {

constexpr std::string_view kYardstick = "Yardstick";

std::array<std::int16_t, kRenderChunk> buffer;

void Yardstick(benchmark::State& state) {
    static std::array<std::uint8_t, 65536> sound{};
    static std::array<std::int32_t, 65 * 256> volumeTable{};
    for (std::size_t i = 0; i < sound.size(); ++i) {
        sound[i] = static_cast<std::uint8_t>(i * 37 + (i >> 7));
    }
    for (std::int32_t volume = 0; volume < 65; ++volume) {
        for (std::int32_t byte = 0; byte < 256; ++byte) {
            volumeTable[volume * 256 + byte] = (byte < 128 ? byte : byte - 256) * volume;
        }
    }
    // Four notes about as high as the long-sample tune's.
    const std::uint32_t steps[4] = {25170, 16800, 12428, 8400};
    const std::int32_t* rows[4] = {&volumeTable[48 * 256], &volumeTable[40 * 256],
                                   &volumeTable[56 * 256], &volumeTable[64 * 256]};
    for (auto _ : state) {
        std::uint32_t positions[4] = {0, 0, 0, 0};
        for (std::int32_t i = 0; i < kRenderChunk; ++i) {
            std::uint16_t sum = 0;
            for (int c = 0; c < 4; ++c) {
                sum = static_cast<std::uint16_t>(sum + rows[c][sound[positions[c] >> 15]]);
                positions[c] += steps[c];
            }
            buffer[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(sum);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRenderChunk);
}
BENCHMARK(Yardstick);

// The core's own render loop on a started tune, as zantor.exe drives it.
void RenderTune(benchmark::State& state, const std::vector<std::uint8_t>& module) {
    Tune tune{};
    if (zantor::TuneStart(tune, module, FcTick) != zantor::StartResult::started) {
        state.SkipWithError("the tune does not start");
        return;
    }
    for (auto _ : state) {
        MixerRender(tune, buffer.data(), kRenderChunk);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRenderChunk);
    zantor::TuneFree(tune);
}

// The whole library path a front end takes: the C interface's render, fade test and all.
void RenderThroughApi(benchmark::State& state, const std::vector<std::uint8_t>& module) {
    zantor_tune* tune = nullptr;
    if (zantor_open(module.data(), module.size(), &tune) != ZANTOR_OK) {
        state.SkipWithError("the tune does not open");
        return;
    }
    for (auto _ : state) {
        std::size_t written = 0;
        zantor_render(tune, buffer.data(), buffer.size(), &written);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRenderChunk);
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

BENCHMARK_CAPTURE(RenderTune, LongSamples, longSamples);
BENCHMARK_CAPTURE(RenderTune, ShortWaveforms, shortWaveforms);
BENCHMARK_CAPTURE(RenderTune, OneShots, oneShots);
BENCHMARK_CAPTURE(RenderTune, Demo, demo);
BENCHMARK_CAPTURE(RenderThroughApi, Demo, demo);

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
    if (zantor::TuneStart(tune, module, FcTick) != zantor::StartResult::started) {
        state.SkipWithError("the tune does not start");
        return;
    }
    for (auto _ : state) {
        FcTick(tune);
        benchmark::ClobberMemory();
    }
    zantor::TuneFree(tune);
}
BENCHMARK_CAPTURE(Tick, Demo, demo)->Unit(benchmark::kNanosecond);
const std::vector<std::uint8_t> longestTick = LongestTickTune();
BENCHMARK_CAPTURE(Tick, LongestWellFormed, longestTick)->Unit(benchmark::kMicrosecond);

// Prints the runs as usual, and at the end each render's items a second over the yardstick's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Iteration && rate != run.counters.end()) {
                rates_[run.benchmark_name()] = rate->second.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto yardstick = rates_.find(std::string(kYardstick));
        if (yardstick == rates_.end()) {
            return;
        }
        std::printf("\nSpeed as a ratio to the yardstick (%.0f M samples a second):\n",
                    yardstick->second / 1e6);
        for (const auto& [name, rate] : rates_) {
            if (name != kYardstick) {
                std::printf("  %-40s %.2f\n", name.c_str(), rate / yardstick->second);
            }
        }
    }

  private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
