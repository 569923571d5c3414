// The reference mixer: the render loop as it was first written, a channel at a time.
#include "reference_mixer.h"

#include <algorithm>

using namespace zantor;

namespace {

constexpr std::uint32_t kOneWord = 65536;

// A 16-bit addition, as the channel hardware's sum is taken. Four channels never leave the
// 16-bit range, so this wraps only on purpose-built data.
std::int16_t AddSample(std::int16_t sum, std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sum) +
                                     static_cast<std::uint16_t>(value));
}

void MixChannel(Tune& tune, std::int32_t channel, std::int16_t* buffer, std::int32_t n) {
    const ChannelRegisters& registers = tune.channels.registers[static_cast<std::size_t>(channel)];
    if (registers.active == 0) {
        return;
    }
    ChannelPlace& place = tune.mixer.places.channels[static_cast<std::size_t>(channel)];
    std::uint32_t& channelStep = tune.mixer.steps[static_cast<std::size_t>(channel)];
    const std::uint8_t* currentData = place.data;
    std::uint32_t currentLength = place.length;
    const std::uint8_t* const latchedData = registers.latchedData;
    const std::uint32_t latchedLength = registers.latchedLength;
    std::uint32_t position = place.position;
    const std::uint32_t step = channelStep;
    const std::int32_t* const row = tune.mixer.volumeTable + std::size_t{registers.volume} * 256;

    if (latchedLength > kOneWord) {
        // Looping: the overshoot past a segment's end is carried into the next segment.
        for (std::int32_t i = 0; i < n; ++i) {
            buffer[i] = AddSample(buffer[i], row[currentData[position >> 15]]);
            position += step;
            if (position >= currentLength) {
                currentData = latchedData;
                position -= currentLength;
                currentLength = latchedLength;
                // Only a step larger than the segment (sample rates far below ours) can
                // overshoot it twice; keep such a position inside the segment all the same.
                if (position >= currentLength) {
                    position %= currentLength;
                }
            }
        }
    } else {
        // One-shot: at the segment's end the channel parks at the start of the latched
        // segment with a step of 0 and adds nothing more in this call.
        for (std::int32_t i = 0; i < n; ++i) {
            buffer[i] = AddSample(buffer[i], row[currentData[position >> 15]]);
            position += step;
            if (position >= currentLength) {
                currentData = latchedData;
                currentLength = latchedLength;
                position = 0;
                channelStep = 0;
                break;
            }
        }
    }
    // After any segment change the working segment is the latched one; without one it is the
    // channel's own. Either way it is the segment the channel now plays.
    place.position = position;
    place.data = currentData;
    place.length = currentLength;
}

}  // namespace

void ReferenceRender(Tune& tune, std::int16_t* buffer, std::int32_t count) {
    if (count < 1) {
        return;
    }
    std::fill(buffer, buffer + count, std::int16_t{0});
    std::uint32_t remaining = static_cast<std::uint32_t>(count);
    std::int16_t* out = buffer;
    // The register writes are taken as the mixer takes them: before the first sample and after
    // every tick.
    MixerTakeWrites(tune.mixer, tune.channels);
    while (remaining > 0) {
        const std::uint32_t chunk =
            std::min(tune.mixer.samplesPerTick - tune.mixer.tickSampleCount, remaining);
        tune.mixer.tickSampleCount += chunk;
        if (tune.mixer.tickSampleCount >= tune.mixer.samplesPerTick) {
            if (tune.mixer.tickCallback != nullptr) {
                tune.mixer.tickCallback(tune.mixer.tickContext);
                MixerTakeWrites(tune.mixer, tune.channels);
            }
            tune.mixer.tickSampleCount -= tune.mixer.samplesPerTick;
        }
        for (std::int32_t channel = 0; channel < 4; ++channel) {
            MixChannel(tune, channel, out, static_cast<std::int32_t>(chunk));
        }
        out += chunk;
        remaining -= chunk;
    }
}
