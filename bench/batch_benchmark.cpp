// How many files a batch of fc14 render gets through a second: a few hundred short generated
// modules, rendered into a folder on one thread and on every core, one second of each (where
// making the files is most of the work) and ten seconds (where rendering is).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch_platform.h"
#include "builder/module_builder.h"
#include "render_command.h"

namespace {

namespace fs = std::filesystem;
using namespace fc14build;

constexpr unsigned kFiles = 300;

// The benchmark's own folder, removed when it ends: the outputs alone are 130 MB.
fs::path Folder() {
    return fs::temp_directory_path() / ("fc14_batch_benchmark_" + std::to_string(getpid()));
}

// A folder of kFiles modules, each a square wave of its own note and height; made once.
const fs::path& Collection() {
    static const fs::path folder = [] {
        const fs::path made = Folder();
        fs::remove_all(made);
        fs::create_directories(made / "modules");
        for (unsigned i = 0; i < kFiles; ++i) {
            ModuleParts parts;
            parts.sequence = {{.pattern = {0, 1, 1, 1}}};
            parts.patterns = {{{static_cast<std::uint8_t>(12 + i % 48), 0}}, {}};
            parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {48, 0xE1}}};
            parts.freqSequences = {{0xE2, 10, 0x00, 0xE1}};
            parts.waveforms[0] = Square(16, static_cast<std::int8_t>(20 + i % 100));
            const std::vector<std::uint8_t> bytes = BuildModule(parts).bytes;
            std::ofstream(made / "modules" / ("tune" + std::to_string(i) + ".fc4"),
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        return made;
    }();
    return folder;
}

// state.range(0): the files at work at once, 0 for one per core (fc14's default);
// state.range(1): the seconds of each module rendered.
void RenderBatchOfShortModules(benchmark::State& state) {
    const fs::path& folder = Collection();
    const unsigned jobs =
        state.range(0) > 0 ? static_cast<unsigned>(state.range(0)) : fc14tool::CoreCount();
    const std::vector<std::string> args = {(folder / "modules").string(),
                                           "--recursive",
                                           "-d",
                                           (folder / "out").string(),
                                           "-j",
                                           std::to_string(jobs),
                                           "--force",
                                           "--quiet",
                                           "--seconds",
                                           "1"};
    for (auto _ : state) {
        if (fc14tool::RenderCommand(args) != 0) {
            state.SkipWithError("the batch failed");
            return;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles);
    state.counters["jobs"] = jobs;
}
BENCHMARK(RenderBatchOfShortModules)
    ->ArgsProduct({{1, 0}, {1, 10}})
    ->ArgNames({"jobs", "seconds"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Folder());
    return 0;
}
