// Fuzz target: the input is a module image, examined as `fc14 info` examines it.
//
// Threat model: the tool's analysis follows a file's numbers the way the replayer would,
// through the sequence, patterns, volume and frequency sequences, sample slots and packs, and
// names every limit of a well-formed module that the file breaks. For arbitrary bytes every
// read must stay inside the image and every walk must end after a bounded number of steps
// (each place is visited once); AddressSanitizer and UndefinedBehaviorSanitizer watch the reads
// and the arithmetic, and libFuzzer's time-out catches a walk that does not end.
#include <cstdint>
#include <span>

#include "analysis/module_analysis.h"
#include "analysis/module_limits.h"
#include "tune/tune_start.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> image(data, size);
    // Like the tool, analyse only what it can start: a module with its header and a whole row.
    static Tune tune{};
    if (zantor::TuneStart(tune, image, FcTick) != zantor::StartResult::started) {
        return 0;
    }
    const zantor::ModuleAnalysis analysis = zantor::AnalyseModule(image);
    const auto broken = zantor::FindBrokenLimits(image, analysis);
    // Every line names what is broken; an empty one would tell the user nothing.
    for (const auto& line : broken) {
        if (line.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
