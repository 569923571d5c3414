// Measures passes by replaying the module on a tune of its own.
#include "length/pass_length.h"

#include <algorithm>

#include "tune/tune_start.h"

namespace zantor {

PassLength MeasurePasses(std::span<const std::uint8_t> image, std::uint32_t passes,
                         std::uint32_t capTicks) {
    Tune tune{};
    if (TuneStart(tune, image, FcTick) != StartResult::started) {
        TuneFree(tune);
        return {0, false};
    }
    PassLength length{capTicks, false};
    for (std::uint64_t tick = 1; tick <= std::uint64_t{capTicks} + 1; ++tick) {
        FcTick(tune);
        if (std::all_of(tune.sequenceLoops.begin(), tune.sequenceLoops.end(),
                        [passes](std::uint32_t loops) { return loops >= passes; })) {
            length = {static_cast<std::uint32_t>(tick - 1), true};
            break;
        }
    }
    TuneFree(tune);
    return length;
}

}  // namespace zantor
