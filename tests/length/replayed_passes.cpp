// The replayed pass length: every tick of the tune with its volume and frequency sequences.
#include "replayed_passes.h"

#include <algorithm>

#include "mixer/mixer.h"
#include "replay/replay.h"
#include "tune/tune.h"

using namespace zantor;

namespace fc14length {

zantor::PassLength ReplayedPasses(std::span<const std::uint8_t> image, std::uint32_t passes,
                                  std::uint32_t capTicks) {
    // The replayer alone: its register writes need no renderer to take them.
    Tune tune{};
    zantor::PassLength length{0, false};
    if (FcStart(tune.replay, tune.channels, image) == 1) {
        length = {capTicks, false};
        for (std::uint64_t tick = 1; tick <= std::uint64_t{capTicks} + 1; ++tick) {
            FcTick(tune.replay, tune.channels);
            if (std::all_of(tune.replay.sequenceLoops.begin(), tune.replay.sequenceLoops.end(),
                            [passes](std::uint32_t loops) { return loops >= passes; })) {
                length = {static_cast<std::uint32_t>(tick - 1), true};
                break;
            }
        }
    }
    return length;
}

}  // namespace fc14length
