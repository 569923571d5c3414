// The read counter behind the tick-work bound, spliced in front of the replayer's accessor.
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

// The wrapped name is the mangled name of exactly this signature.
static_assert(std::is_same_v<decltype(&ModuleByte), std::uint8_t (*)(const Tune&, ModuleAddress)>);

// The linker sends every call of ModuleByte made outside its own file here (--wrap), and the
// real accessor answers as __real_.
extern "C" std::uint8_t __real__Z10ModuleByteRK4Tunem(const Tune& tune, ModuleAddress address);
extern "C" std::uint8_t __wrap__Z10ModuleByteRK4Tunem(const Tune& tune, ModuleAddress address) {
    ++readsInTick;
    return __real__Z10ModuleByteRK4Tunem(tune, address);
}

namespace fc14work {

void CountedTick(Tune& tune) {
    readsInTick = 0;
    FcTick(tune);
    ++work.ticks;
    work.reads += readsInTick;
    work.largestTickReads = std::max(work.largestTickReads, readsInTick);
}

TickWork MeasuredWork() {
    return work;
}

void ResetTickWork() {
    work = TickWork{};
}

}  // namespace fc14work
