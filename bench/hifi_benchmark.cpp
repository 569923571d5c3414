// How fast the hi-fi renderer plays tunes at 48000 Hz stereo, without a filter and through the
// A500's with the LED stage (every stage there is), beside the exact mixer at 22050 Hz mono, on
// the demo and on the benchmarks' tunes of several shapes: each counter is how many times faster
// than real time it renders, and the end of the run prints the hi-fi renderer's speed as a share
// of the exact one's, and the filtered speed as a share of the unfiltered, in seconds of sound
// rendered a second, timed in turn in the same run; and the hi-fi speed with each set of inner
// loops the machine runs beside the plainest.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "hifi/hifi.h"
#include "replay/module_image.h"
#include "tune/tune_start.h"
#include "tune_shapes.h"

using namespace zantor;

namespace {

using Clock = std::chrono::steady_clock;

constexpr HifiFormat kFormats[] = {{48000, 2, kHifiDefaultSeparation, HifiFilter::none},
                                   {48000, 2, kHifiDefaultSeparation, HifiFilter::a500Led}};
// Ten seconds of sound a round, in calls of 16384 samples (the exact sound's) and 8192 frames.
constexpr std::uint32_t kSeconds = 10;

struct Tunes {
    ModuleImage demo = LoadFileImage(DEMO_MODULE_PATH);
    std::vector<std::uint8_t> longSamples = fc14bench::LongSampleTune();
    std::vector<std::uint8_t> shortWaveforms = fc14bench::ShortWaveformTune();
    std::vector<std::uint8_t> oneShots = fc14bench::OneShotTune();
};

const Tunes& TheTunes() {
    static const Tunes tunes;
    return tunes;
}

// Seconds of sound rendered per second of time, exact and hi-fi, over the rounds run so far.
struct Speeds {
    double exactSound = 0, exactTime = 0, hifiSound = 0, hifiTime = 0;
};
std::array<std::array<Speeds, 2>, 4> speeds;  // by tune, then unfiltered and filtered
const char* const kNames[] = {"Demo", "LongSamples", "ShortWaveforms", "OneShots"};

std::span<const std::uint8_t> TuneAt(int which) {
    const Tunes& tunes = TheTunes();
    switch (which) {
        case 0:
            return tunes.demo.view();
        case 1:
            return tunes.longSamples;
        case 2:
            return tunes.shortWaveforms;
        default:
            return tunes.oneShots;
    }
}

// One round of each in turn; the time of the hi-fi round is the benchmark's.
void RenderBeside(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const auto filtered = static_cast<std::size_t>(state.range(1));
    const HifiFormat& format = kFormats[filtered];
    static std::array<std::int16_t, kRenderChunk> buffer;
    auto tune = std::make_unique<Tune>();
    auto hifi = std::make_unique<HifiState>();
    if (zantor::TuneStart(*tune, TuneAt(which), TuneTick, tune.get()) !=
        zantor::StartResult::started) {
        state.SkipWithError("cannot start the tune");
        return;
    }
    for (auto _ : state) {
        zantor::TuneStart(*tune, TuneAt(which), TuneTick, tune.get());
        const Clock::time_point exactStart = Clock::now();
        for (std::uint32_t done = 0; done < kSeconds * kSampleRate; done += kRenderChunk) {
            MixerRender(tune->mixer, tune->channels, buffer.data(), kRenderChunk);
            benchmark::DoNotOptimize(buffer.data());
        }
        const double exactTime = std::chrono::duration<double>(Clock::now() - exactStart).count();

        zantor::TuneStart(*tune, TuneAt(which), TuneTick, tune.get());
        HifiInit(*hifi, format, TuneTick, tune.get());
        const std::uint32_t frames = kRenderChunk / format.channels;
        const Clock::time_point hifiStart = Clock::now();
        for (std::uint32_t done = 0; done < kSeconds * format.rate; done += frames) {
            HifiRender(tune->channels, *hifi, buffer.data(), frames);
            benchmark::DoNotOptimize(buffer.data());
        }
        const double hifiTime = std::chrono::duration<double>(Clock::now() - hifiStart).count();
        state.SetIterationTime(hifiTime);
        Speeds& s = speeds[static_cast<std::size_t>(which)][filtered];
        // Each render ran for a whole number of calls, a little past kSeconds.
        s.exactSound += static_cast<double>((kSeconds * kSampleRate + kRenderChunk - 1) /
                                            kRenderChunk * kRenderChunk) /
                        kSampleRate;
        s.exactTime += exactTime;
        s.hifiSound +=
            static_cast<double>((kSeconds * format.rate + frames - 1) / frames * frames) /
            format.rate;
        s.hifiTime += hifiTime;
    }
    const Speeds& s = speeds[static_cast<std::size_t>(which)][filtered];
    state.counters["hifi_realtime"] = s.hifiSound / s.hifiTime;
    state.counters["exact_realtime"] = s.exactSound / s.exactTime;
    zantor::TuneFree(*tune);
}
BENCHMARK(RenderBeside)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Seconds of hi-fi sound a second with each step kernel the machine runs, rounds in turn on the
// same tune: the plainest (SSE2 on x86) is the yardstick of the vectorised ones.
struct KernelSpeeds {
    std::array<double, 4> sound{}, time{};
};
std::array<KernelSpeeds, 4> kernelSpeeds;

void KernelsBeside(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::span<const HifiKernels> kernels = AllHifiKernels();
    static std::array<std::int16_t, kRenderChunk> buffer;
    auto tune = std::make_unique<Tune>();
    auto hifi = std::make_unique<HifiState>();
    const HifiFormat& format = kFormats[0];
    const std::uint32_t frames = kRenderChunk / format.channels;
    KernelSpeeds& s = kernelSpeeds[static_cast<std::size_t>(which)];
    for (auto _ : state) {
        double total = 0;
        for (std::size_t k = 0; k < kernels.size() && k < s.sound.size(); ++k) {
            if (!kernels[k].runs) {
                continue;
            }
            zantor::TuneStart(*tune, TuneAt(which), TuneTick, tune.get());
            HifiInit(*hifi, format, TuneTick, tune.get());
            hifi->kernels = &kernels[k];
            const Clock::time_point start = Clock::now();
            for (std::uint32_t done = 0; done < kSeconds * format.rate; done += frames) {
                HifiRender(tune->channels, *hifi, buffer.data(), frames);
                benchmark::DoNotOptimize(buffer.data());
            }
            const double time = std::chrono::duration<double>(Clock::now() - start).count();
            s.sound[k] +=
                static_cast<double>((kSeconds * format.rate + frames - 1) / frames * frames) /
                format.rate;
            s.time[k] += time;
            total += time;
        }
        state.SetIterationTime(total);
    }
    zantor::TuneFree(*tune);
}
BENCHMARK(KernelsBeside)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nHi-fi at 48000 Hz stereo beside exact at 22050 Hz mono, times real time:\n");
        for (std::size_t i = 0; i < speeds.size(); ++i) {
            const auto& [plain, filtered] = speeds[i];
            if (plain.hifiTime == 0 || plain.exactTime == 0) {
                continue;
            }
            const double hifi = plain.hifiSound / plain.hifiTime;
            const double exact = plain.exactSound / plain.exactTime;
            std::printf("  %-15s hi-fi %8.0f  exact %8.0f  hi-fi / exact %.3f", kNames[i], hifi,
                        exact, hifi / exact);
            if (filtered.hifiTime != 0) {
                const double withFilter = filtered.hifiSound / filtered.hifiTime;
                std::printf("  a500-led %8.0f  a500-led / none %.3f", withFilter,
                            withFilter / hifi);
            }
            std::printf("\n");
        }
        const std::span<const HifiKernels> kernels = AllHifiKernels();
        std::printf("\nHi-fi at 48000 Hz stereo with each step kernel, times real time:\n");
        for (std::size_t i = 0; i < kernelSpeeds.size(); ++i) {
            const KernelSpeeds& s = kernelSpeeds[i];
            if (s.time[0] == 0) {
                continue;
            }
            std::printf("  %-15s", kNames[i]);
            const double plain = s.sound[0] / s.time[0];
            for (std::size_t k = 0; k < kernels.size() && k < s.sound.size(); ++k) {
                if (s.time[k] > 0) {
                    const double speed = s.sound[k] / s.time[k];
                    std::printf(" %s %8.0f (%.2f)", kernels[k].name, speed, speed / plain);
                }
            }
            std::printf("\n");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
