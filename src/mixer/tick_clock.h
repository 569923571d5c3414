// The render loop's clock, shared by rendering and skipping: a call of `count` samples is cut
// into chunks that end where a tick period ends, and the tick runs just before the chunk that
// completes its period, so that its register writes govern that chunk.
#pragma once

#include <algorithm>
#include <cstdint>

#include "tune/tune.h"

namespace zantor {

// Calls onChunk(offset, n) for each chunk of n samples that starts `offset` samples into the
// call, with the tick callback between chunks. A count below 1 does nothing.
template <typename OnChunk>
inline void MixerRunClock(Tune& tune, std::int32_t count, OnChunk onChunk) {
    std::uint32_t remaining = count < 1 ? 0 : static_cast<std::uint32_t>(count);
    std::uint32_t offset = 0;
    while (remaining > 0) {
        const std::uint32_t chunk =
            std::min(tune.mixer.samplesPerTick - tune.mixer.tickSampleCount, remaining);
        tune.mixer.tickSampleCount += chunk;
        if (tune.mixer.tickSampleCount >= tune.mixer.samplesPerTick) {
            if (tune.mixer.tickCallback != nullptr) {
                tune.mixer.tickCallback(tune);
            }
            tune.mixer.tickSampleCount -= tune.mixer.samplesPerTick;
        }
        onChunk(offset, chunk);
        offset += chunk;
        remaining -= chunk;
    }
}

}  // namespace zantor
