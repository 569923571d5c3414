// The replayed pass length: every tick of the tune with its volume and frequency sequences.
#include "replayed_passes.h"

#include <algorithm>

#include "mixer/mixer.h"
#include "replay/replay.h"

namespace fc14length {

zantor::PassLength ReplayedPasses(std::span<const std::uint8_t> image, std::uint32_t passes,
                                  std::uint32_t capTicks) {
    // The replayer writes its periods through the mixer's step table, as in the program.
    if (mixer.stepTable == nullptr && MixerInit(FcTick, 50, 22050) == 0) {
        return {0, false};
    }
    if (FcStart(image) != 1) {
        return {0, false};
    }
    for (std::uint64_t tick = 1; tick <= std::uint64_t{capTicks} + 1; ++tick) {
        FcTick();
        if (std::all_of(sequenceLoops.begin(), sequenceLoops.end(),
                        [passes](std::uint32_t loops) { return loops >= passes; })) {
            return {static_cast<std::uint32_t>(tick - 1), true};
        }
    }
    return {capTicks, false};
}

}  // namespace fc14length
