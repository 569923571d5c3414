// Moving the channels on without mixing: what a seek replays silently. A channel's position is
// worked out for a whole chunk at once, so a minute of tune costs a few thousand ticks instead of
// a million mixed samples; the channel ends up exactly where mixing would leave it.
#include <cstdint>
#include <limits>

#include "mixer/mixer.h"
#include "mixer/tick_clock.h"

namespace zantor {

namespace {

constexpr std::uint32_t kOneWord = 65536;
// A channel mixed for its movement alone is mixed into this many samples at a time.
constexpr std::int32_t kScratchSamples = 16384;

// The samples until the position reaches `end` (at least 1, as the end is tested after each
// step), or none when it never does. The position is below the end or the end is 0.
std::uint64_t SamplesToEnd(std::uint32_t position, std::uint32_t end, std::uint32_t step) {
    if (position >= end) {
        return 1;
    }
    if (step == 0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return (std::uint64_t{end} - position + step - 1) / step;
}

// True when no step from a position inside a segment of this length can pass 2^32: the position
// then only grows until the end, and the sum in 64 bits is the channel's own.
bool StepsStayIn32Bits(std::uint32_t length, std::uint32_t step) {
    return std::uint64_t{length} + step <= std::uint64_t{1} << 32;
}

}  // namespace

void MixerSkip(MixerState& mixer, const Channels& channels, std::int32_t count) {
    MixerRunClock(mixer, channels, count,
                  [&mixer, &channels](std::uint32_t /*offset*/, std::uint32_t n) {
                      for (std::int32_t channel = 0; channel < 4; ++channel) {
                          MixerSkipChannel(mixer, channels, channel, static_cast<std::int32_t>(n));
                      }
                  });
}

void MixerSkipChannel(MixerState& mixer, const Channels& channels, std::int32_t channel,
                      std::int32_t n) {
    const ChannelRegisters& registers = channels.registers[static_cast<std::size_t>(channel)];
    if (registers.active == 0) {
        return;
    }
    ChannelPlace& place = mixer.places.channels[static_cast<std::size_t>(channel)];
    std::uint32_t& step = mixer.steps[static_cast<std::size_t>(channel)];
    if (!StepsStayIn32Bits(place.length, step) ||
        !StepsStayIn32Bits(registers.latchedLength, step)) {
        // Only a step far above any the replayer sets (sample rates far below ours) can wrap the
        // position; mixing into a scratch chunk moves it exactly as it would move.
        static thread_local std::int16_t scratch[kScratchSamples];
        for (std::int32_t done = 0; done < n;) {
            const std::int32_t part = std::min(n - done, kScratchSamples);
            MixerMixChannel(mixer, channels, channel, scratch, part);
            done += part;
        }
        return;
    }
    std::uint64_t remaining = static_cast<std::uint64_t>(n);
    if (registers.latchedLength > kOneWord) {
        // Looping: at the segment's end the overshoot is carried into the latched segment, and from
        // then on every end is that segment's end again, so the position goes round it.
        const std::uint64_t toEnd = SamplesToEnd(place.position, place.length, step);
        if (toEnd > remaining) {
            place.position += static_cast<std::uint32_t>(remaining * step);
            return;
        }
        remaining -= toEnd;
        auto position = static_cast<std::uint32_t>(place.position + toEnd * step);
        place.data = registers.latchedData;
        position -= place.length;
        const std::uint64_t length = registers.latchedLength;
        place.length = registers.latchedLength;
        place.position = static_cast<std::uint32_t>(
            (position % length + (remaining % length) * step % length) % length);
        return;
    }
    // One-shot: at the segment's end the channel parks at the start of the latched segment with a
    // step of 0.
    const std::uint64_t toEnd = SamplesToEnd(place.position, place.length, step);
    if (toEnd > remaining) {
        place.position += static_cast<std::uint32_t>(remaining * step);
        return;
    }
    place.data = registers.latchedData;
    place.length = registers.latchedLength;
    place.position = 0;
    step = 0;
}

}  // namespace zantor
