// The read counter behind the tick-work bound, spliced in front of the replayer's accessor and
// around its tick.
#include "tick_work.h"

#include <algorithm>
#include <type_traits>

#include "replay/module_memory.h"
#include "replay/replay.h"
#include "tune/tune.h"

namespace {

std::uint64_t readsInTick = 0;
fc14work::TickWork work{};

}  // namespace

// The wrapped names are the mangled names of exactly these signatures.
static_assert(std::is_same_v<decltype(&ModuleByte), std::uint8_t (*)(const Tune&, ModuleAddress)>);
static_assert(std::is_same_v<decltype(&FcTick), void (*)(Tune&)>);

// The linker sends every call of ModuleByte and FcTick made outside their own files here
// (--wrap), and the real functions answer as __real_.
extern "C" std::uint8_t __real__Z10ModuleByteRK4Tunem(const Tune& tune, ModuleAddress address);
extern "C" std::uint8_t __wrap__Z10ModuleByteRK4Tunem(const Tune& tune, ModuleAddress address) {
    ++readsInTick;
    return __real__Z10ModuleByteRK4Tunem(tune, address);
}

extern "C" void __real__Z6FcTickR4Tune(Tune& tune);
extern "C" void __wrap__Z6FcTickR4Tune(Tune& tune) {
    readsInTick = 0;
    __real__Z6FcTickR4Tune(tune);
    ++work.ticks;
    work.reads += readsInTick;
    work.largestTickReads = std::max(work.largestTickReads, readsInTick);
}

namespace fc14work {

void CountedTick(Tune& tune) {
    FcTick(tune);
}

TickWork MeasuredWork() {
    return work;
}

void ResetTickWork() {
    work = TickWork{};
}

}  // namespace fc14work
