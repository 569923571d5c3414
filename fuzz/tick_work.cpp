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
static_assert(std::is_same_v<decltype(&zantor::ModuleByte),
                             std::uint8_t (*)(const zantor::Replay&, zantor::ModuleAddress)>);
static_assert(
    std::is_same_v<decltype(&zantor::FcTick), void (*)(zantor::Replay&, zantor::Channels&)>);

// The linker sends every call of ModuleByte and FcTick made outside their own files here
// (--wrap), and the real functions answer as __real_.
extern "C" std::uint8_t __real__ZN6zantor10ModuleByteERKNS_6ReplayEm(const zantor::Replay& replay,
                                                                     zantor::ModuleAddress address);
extern "C" std::uint8_t __wrap__ZN6zantor10ModuleByteERKNS_6ReplayEm(
    const zantor::Replay& replay, zantor::ModuleAddress address) {
    ++readsInTick;
    return __real__ZN6zantor10ModuleByteERKNS_6ReplayEm(replay, address);
}

extern "C" void __real__ZN6zantor6FcTickERNS_6ReplayERNS_8ChannelsE(zantor::Replay& replay,
                                                                    zantor::Channels& channels);
extern "C" void __wrap__ZN6zantor6FcTickERNS_6ReplayERNS_8ChannelsE(zantor::Replay& replay,
                                                                    zantor::Channels& channels) {
    readsInTick = 0;
    __real__ZN6zantor6FcTickERNS_6ReplayERNS_8ChannelsE(replay, channels);
    ++work.ticks;
    work.reads += readsInTick;
    work.largestTickReads = std::max(work.largestTickReads, readsInTick);
}

namespace fc14work {

void CountedTick(void* tune) {
    zantor::Tune& ticked = *static_cast<zantor::Tune*>(tune);
    zantor::FcTick(ticked.replay, ticked.channels);
}

TickWork MeasuredWork() {
    return work;
}

void ResetTickWork() {
    work = TickWork{};
}

}  // namespace fc14work
