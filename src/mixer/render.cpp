// The render loop: mixes the four channels into signed 16-bit mono samples and calls the tick
// callback on the output's own sample clock.
//
// Between two ticks the channels are mixed together, in runs that end where the first of them
// passes its segment's end: inside a run every sample of every channel is a fetch, a table lookup
// and an add, the sum kept in a register and written once, with no test. Where a run ends, the
// channels at their segment's end move on to the latched segment, sample for sample as the plain
// loop of MixerMixChannel moves them. A looping segment of only a few samples would end a run
// every few samples, so a channel that loops such a segment plays it from a copy of the segment
// repeated end to end: the copy ends once in the chunk where the segment would end many times,
// and a position in it is the segment's own plus whole lengths. A step too large for the runs'
// arithmetic goes through the plain loop instead.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "mixer/mixer.h"
#include "mixer/tick_clock.h"

namespace zantor {

namespace {

constexpr std::uint32_t kOneWord = 65536;

// A 16-bit addition, as the channel hardware's sum is taken. Four channels never leave the
// 16-bit range, so this wraps only on purpose-built data.
std::int16_t AddSample(std::int16_t sum, std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sum) +
                                     static_cast<std::uint16_t>(value));
}

// A channel being mixed over a chunk: its registers as the chunk goes on, and how many samples
// remain until the one at which it passes its segment's end.
struct Lane {
    const std::uint8_t* data;
    std::uint32_t position;
    std::uint32_t step;
    const std::int32_t* row;  // the volume table's row for the channel's volume
    std::uint32_t end;        // the segment's length
    std::uint64_t toEnd;
    std::uint64_t reciprocal;  // 2^32 / step, so that toEnd needs no division
    std::int32_t channel;
    // While the channel plays its looping segment from the copy: the segment's own length (the
    // copy's is `end`); 0 while it plays the segment itself.
    std::uint32_t loopLength;
};

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max() / 2;

// The samples up to and including the one whose step passes the segment's end: the end is tested
// after each step, so at least 1.
std::uint64_t SamplesToEnd(const Lane& lane) {
    if (lane.position >= lane.end) {
        return 1;
    }
    if (lane.step == 0) {
        return kNever;
    }
    // ceil(need / step) = floor((need - 1) / step) + 1; the reciprocal's quotient is at most one
    // short of the true one.
    const std::uint64_t need = lane.end - lane.position - 1;
    std::uint64_t quotient = (need * lane.reciprocal) >> 32;
    if ((quotient + 1) * lane.step <= need) {
        ++quotient;
    }
    return quotient + 1;
}

// Fills a channel's copy with the looping segment at `data` of `length` (a length is words x
// 65536) end to end, as many whole times as it has room for: the segment, then the copy so far
// doubled. A segment that fits fewer than two times is not copied.
void FillLoopCopy(MixerLoopCopy& copy, const std::uint8_t* data, std::uint32_t length) {
    const std::size_t lengthBytes = length >> 15;
    copy.segment = data;
    copy.length = length;
    copy.filled = 0;
    if (2 * lengthBytes > copy.bytes.size()) {
        return;
    }
    const std::size_t copyBytes = copy.bytes.size() / lengthBytes * lengthBytes;
    std::memcpy(copy.bytes.data(), data, lengthBytes);
    for (copy.filled = lengthBytes; copy.filled < copyBytes;) {
        const std::size_t more = std::min(copy.filled, copyBytes - copy.filled);
        std::memcpy(copy.bytes.data() + copy.filled, copy.bytes.data(), more);
        copy.filled += more;
    }
}

// Moves a lane that plays the channel's looping latched segment, `samples` before the chunk's end,
// onto the channel's copy of that segment repeated end to end when the segment would end in the
// rest of the chunk: filling the copy, measured, costs less than a run's end, and the copy is kept
// for the chunks after while the channel loops the same segment. Lengths are whole bytes, so the
// byte at a position in the copy is the segment's byte at that position less whole lengths, and
// where the copy ends the position goes back by whole lengths, leaving the segment's own position
// unchanged.
void PlayFromCopy(MixerState& mixer, Lane& lane, std::uint64_t samples) {
    const std::uint32_t length = lane.end;
    if (lane.position >= length || lane.position + samples * lane.step < length) {
        return;
    }
    MixerLoopCopy& copy = mixer.loopCopies[static_cast<std::size_t>(lane.channel)];
    if (copy.segment != lane.data || copy.length != length) {
        FillLoopCopy(copy, lane.data, length);
    }
    if (copy.filled == 0) {
        return;
    }
    lane.data = copy.bytes.data();
    lane.loopLength = length;
    lane.end = static_cast<std::uint32_t>(copy.filled << 15);
}

// True when no step from a position inside a segment of this length can pass 2^32.
bool StepsStayIn32Bits(std::uint32_t length, std::uint32_t step) {
    return std::uint64_t{length} + step <= std::uint64_t{1} << 32;
}

// Mixes `run` samples of `Lanes` channels, none of which reaches its segment's end before the
// run's last sample: a fetch and a lookup per channel and sample, their sum written into the
// buffer. Each channel's byte address and position go into one number, address x 2^15 + position,
// so that a fetch is one shift and a step one add, and four channels' loop fits in the processor's
// registers.
template <int Lanes>
void MixRun(Lane* lanes, std::int16_t* out, std::uint32_t run) {
    constexpr int kSlots = Lanes > 0 ? Lanes : 1;
    std::uint64_t at[kSlots];
    std::uint64_t step[kSlots];
    const std::int32_t* row[kSlots];
    for (int l = 0; l < Lanes; ++l) {
        at[l] = (std::uint64_t{reinterpret_cast<std::uintptr_t>(lanes[l].data)} << 15) +
                lanes[l].position;
        step[l] = lanes[l].step;
        row[l] = lanes[l].row;
    }
    for (std::uint32_t i = 0; i < run; ++i) {
        std::int32_t sum = 0;
        for (int l = 0; l < Lanes; ++l) {
            sum += row[l][*reinterpret_cast<const std::uint8_t*>(
                static_cast<std::uintptr_t>(at[l] >> 15))];
            at[l] += step[l];
        }
        // Taken in 16 bits, as the channel hardware's sum is.
        out[i] = static_cast<std::int16_t>(sum);
    }
    for (int l = 0; l < Lanes; ++l) {
        lanes[l].position = static_cast<std::uint32_t>(
            at[l] - (std::uint64_t{reinterpret_cast<std::uintptr_t>(lanes[l].data)} << 15));
    }
}

// Mixes `count` channels over a chunk, in runs between their segment ends; at each end the channel
// moves on to its latched segment, as the hardware does.
void MixLanes(MixerState& mixer, const Channels& channels, Lane* lanes, int count,
              std::int16_t* out, std::uint32_t n) {
    for (std::uint32_t done = 0; done < n;) {
        std::uint64_t run = n - done;
        for (int l = 0; l < count; ++l) {
            run = std::min(run, lanes[l].toEnd);
        }
        switch (count) {
            case 4:
                MixRun<4>(lanes, out + done, static_cast<std::uint32_t>(run));
                break;
            case 3:
                MixRun<3>(lanes, out + done, static_cast<std::uint32_t>(run));
                break;
            case 2:
                MixRun<2>(lanes, out + done, static_cast<std::uint32_t>(run));
                break;
            case 1:
                MixRun<1>(lanes, out + done, static_cast<std::uint32_t>(run));
                break;
            default:
                MixRun<0>(lanes, out + done, static_cast<std::uint32_t>(run));
                break;
        }
        done += static_cast<std::uint32_t>(run);
        for (int l = count - 1; l >= 0; --l) {
            Lane& lane = lanes[l];
            lane.toEnd -= run;
            if (lane.toEnd != 0) {
                continue;
            }
            if (lane.loopLength != 0) {
                // The copy's end: back by whole lengths, as the segment goes round.
                lane.position -= lane.end;
                if (lane.position >= lane.end) {
                    lane.position %= lane.end;
                }
                lane.toEnd = SamplesToEnd(lane);
                continue;
            }
            const auto c = static_cast<std::size_t>(lane.channel);
            const ChannelRegisters& registers = channels.registers[c];
            lane.data = registers.latchedData;
            if (registers.latchedLength > kOneWord) {
                // Looping: the overshoot is carried into the latched segment.
                lane.position -= lane.end;
                lane.end = registers.latchedLength;
                if (lane.position >= lane.end) {
                    lane.position %= lane.end;
                }
                PlayFromCopy(mixer, lane, n - done);
                lane.toEnd = SamplesToEnd(lane);
                continue;
            }
            // One-shot: the channel parks at the start of the latched segment with a step of 0
            // and adds nothing more in this chunk.
            mixer.places.channels[c].data = lane.data;
            mixer.places.channels[c].length = registers.latchedLength;
            mixer.places.channels[c].position = 0;
            mixer.steps[c] = 0;
            lanes[l] = lanes[--count];
        }
    }
    for (int l = 0; l < count; ++l) {
        const Lane& lane = lanes[l];
        const auto c = static_cast<std::size_t>(lane.channel);
        ChannelPlace& place = mixer.places.channels[c];
        if (lane.loopLength != 0) {
            place.position = lane.position % lane.loopLength;
            place.data = channels.registers[c].latchedData;
            place.length = lane.loopLength;
        } else {
            place.position = lane.position;
            place.data = lane.data;
            place.length = lane.end;
        }
    }
}

// One chunk between two ticks: the channels that are on, together.
void MixChunk(MixerState& mixer, const Channels& channels, std::int16_t* out, std::uint32_t n) {
    Lane lanes[4];
    int count = 0;
    for (std::int32_t channel = 0; channel < 4; ++channel) {
        const ChannelRegisters& registers = channels.registers[static_cast<std::size_t>(channel)];
        const ChannelPlace& place = mixer.places.channels[static_cast<std::size_t>(channel)];
        const std::uint32_t step = mixer.steps[static_cast<std::size_t>(channel)];
        if (registers.active == 0) {
            continue;
        }
        if (!StepsStayIn32Bits(place.length, step) ||
            !StepsStayIn32Bits(registers.latchedLength, step)) {
            // Only a step far above any the replayer sets (sample rates far below ours) can wrap
            // a position past 2^32: such a chunk is mixed a channel at a time. A copy is far
            // shorter than any such segment and never wraps.
            std::fill(out, out + n, std::int16_t{0});
            for (std::int32_t c = 0; c < 4; ++c) {
                MixerMixChannel(mixer, channels, c, out, static_cast<std::int32_t>(n));
            }
            return;
        }
        Lane& lane = lanes[count++];
        lane = {.data = place.data,
                .position = place.position,
                .step = step,
                .row = mixer.volumeTable + std::size_t{registers.volume} * 256,
                .end = place.length,
                .toEnd = 0,
                .reciprocal = step == 0 ? 0 : (std::uint64_t{1} << 32) / step,
                .channel = channel,
                .loopLength = 0};
        if (registers.latchedLength > kOneWord && place.data == registers.latchedData &&
            place.length == registers.latchedLength) {
            PlayFromCopy(mixer, lane, n);
        }
        lane.toEnd = SamplesToEnd(lane);
    }
    MixLanes(mixer, channels, lanes, count, out, n);
}

}  // namespace

void MixerRender(MixerState& mixer, const Channels& channels, std::int16_t* buffer,
                 std::int32_t count) {
    MixerRunClock(mixer, channels, count,
                  [&mixer, &channels, buffer](std::uint32_t offset, std::uint32_t n) {
                      MixChunk(mixer, channels, buffer + offset, n);
                  });
}

void MixerMixChannel(MixerState& mixer, const Channels& channels, std::int32_t channel,
                     std::int16_t* buffer, std::int32_t n) {
    const ChannelRegisters& registers = channels.registers[static_cast<std::size_t>(channel)];
    if (registers.active == 0) {
        return;
    }
    ChannelPlace& place = mixer.places.channels[static_cast<std::size_t>(channel)];
    const std::uint8_t* currentData = place.data;
    std::uint32_t currentLength = place.length;
    const std::uint8_t* const latchedData = registers.latchedData;
    const std::uint32_t latchedLength = registers.latchedLength;
    std::uint32_t position = place.position;
    const std::uint32_t step = mixer.steps[static_cast<std::size_t>(channel)];
    const std::int32_t* const row = mixer.volumeTable + std::size_t{registers.volume} * 256;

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
                mixer.steps[static_cast<std::size_t>(channel)] = 0;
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

}  // namespace zantor
