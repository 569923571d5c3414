// Fuzz target: the input is a module file, played as the program plays it.
//
// Threat model: a file dropped on the player is arbitrary bytes. FcStart and every tick must
// stay inside the image for module data and inside the image or the silent block for sound
// data, whatever the offsets, lengths, numbers and command chains say, and each tick's work
// must stay under a fixed bound, so that no file can crash, read outside memory or hang the
// player. AddressSanitizer and UndefinedBehaviorSanitizer watch the reads and the arithmetic;
// the tick-work meter turns a runaway tick into a finding instead of a time-out.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "tick_work.h"
#include "tune/tune_start.h"

namespace {

constexpr int kRenderCalls = 4;  // about three seconds of sound, 148 ticks

std::array<std::int16_t, kRenderChunk> buffer;
Tune tune{};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (zantor::TuneStart(tune, std::span<const std::uint8_t>(data, size), fc14work::CountedTick) !=
        zantor::StartResult::started) {
        return 0;
    }
    fc14work::ResetTickWork();
    for (int call = 0; call < kRenderCalls; ++call) {
        MixerRender(tune, buffer.data(), kRenderChunk);
    }
    const fc14work::TickWork work = fc14work::MeasuredWork();
    if (work.largestTickReads > fc14work::kMaxReadsPerTick) {
        std::fprintf(stderr, "a tick made %llu reads of module data, more than the bound of %llu\n",
                     static_cast<unsigned long long>(work.largestTickReads),
                     static_cast<unsigned long long>(fc14work::kMaxReadsPerTick));
        std::abort();
    }
    return 0;
}
