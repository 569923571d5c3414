// The render loop with each channel's samples kept apart: the channels are mixed one at a time
// into buffers of their own, and the mix is their sum, so that what each channel adds is known.
// Slower than MixerRender's channels-together runs; only a caller that wants the voices uses it.
#include <algorithm>

#include "mixer/mixer.h"
#include "mixer/tick_clock.h"

namespace zantor {

void MixerRenderVoices(MixerState& mixer, const Channels& channels, std::int16_t* buffer,
                       std::int16_t* const voices[4], std::int32_t count) {
    const auto mixApart = [&mixer, &channels, buffer, voices](std::uint32_t offset,
                                                              std::uint32_t n) {
        for (std::int32_t channel = 0; channel < 4; ++channel) {
            std::int16_t* const own = voices[channel] + offset;
            std::fill(own, own + n, std::int16_t{0});
            MixerMixChannel(mixer, channels, channel, own, static_cast<std::int32_t>(n));
        }
        for (std::uint32_t i = offset; i < offset + n; ++i) {
            // Taken in 16 bits, as the channel hardware's sum is; four channels never leave the
            // 16-bit range, so it is the plain sum.
            buffer[i] = static_cast<std::int16_t>(voices[0][i] + voices[1][i] + voices[2][i] +
                                                  voices[3][i]);
        }
    };
    MixerRunClock(mixer, channels, count, mixApart);
}

}  // namespace zantor
