// The render loop's clock, shared by rendering and skipping: a call of `count` samples is cut
// into chunks that end where a tick period ends, and the tick runs just before the chunk that
// completes its period, so that its register writes govern that chunk.
#pragma once

#include <algorithm>
#include <cstdint>

#include "channels/channels.h"
#include "mixer/mixer.h"

namespace zantor {

// Calls onChunk(offset, n) for each chunk of n samples that starts `offset` samples into the
// call, with the tick callback between chunks and its writes taken before the next chunk. A count
// below 1 does nothing.
template <typename OnChunk>
inline void MixerRunClock(MixerState& mixer, const Channels& channels, std::int32_t count,
                          OnChunk onChunk) {
    std::uint32_t remaining = count < 1 ? 0 : static_cast<std::uint32_t>(count);
    std::uint32_t offset = 0;
    if (remaining > 0) {
        MixerTakeWrites(mixer, channels);
    }
    while (remaining > 0) {
        const std::uint32_t chunk =
            std::min(mixer.samplesPerTick - mixer.tickSampleCount, remaining);
        mixer.tickSampleCount += chunk;
        if (mixer.tickSampleCount >= mixer.samplesPerTick) {
            if (mixer.tickCallback != nullptr) {
                mixer.tickCallback(mixer.tickContext);
                MixerTakeWrites(mixer, channels);
            }
            mixer.tickSampleCount -= mixer.samplesPerTick;
        }
        onChunk(offset, chunk);
        offset += chunk;
        remaining -= chunk;
    }
}

}  // namespace zantor
