// The read counter behind the tick-work bound, spliced in front of the replayer's accessor.
#include "tick_work.h"

#include <algorithm>
#include <type_traits>

#include "replay/module_memory.h"
#include "replay/replay.h"

namespace {

std::uint64_t readsInTick = 0;
fc14work::TickWork work{};

}  // namespace

// The wrapped name is the mangled name of exactly this signature.
static_assert(std::is_same_v<decltype(&ModuleByte), std::uint8_t (*)(ModuleAddress)>);

// The linker sends every call of ModuleByte made outside its own file here (--wrap), and the
// real accessor answers as __real_.
extern "C" std::uint8_t __real__Z10ModuleBytem(ModuleAddress address);
extern "C" std::uint8_t __wrap__Z10ModuleBytem(ModuleAddress address) {
    ++readsInTick;
    return __real__Z10ModuleBytem(address);
}

namespace fc14work {

void CountedTick() {
    readsInTick = 0;
    FcTick();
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
