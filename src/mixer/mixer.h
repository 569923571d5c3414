// The exact mixer: the four channels played from their registers at the output's rate, 22050 Hz
// mono in the program, with a render loop that calls the replayer's tick on the output's sample
// clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "channels/channels.h"

namespace zantor {

inline constexpr std::uint32_t kMixerVolumeRows = 65;
inline constexpr std::uint32_t kMixerStepPeriods = 1200;  // periods 80..1279
inline constexpr std::uint32_t kMixerLowestPeriod = kChannelLowestPeriod;

// Room for a copy of a short looping segment repeated end to end, per channel: the render plays a
// channel from it where the segment would end many times a chunk. At 22050 Hz a chunk moves at
// most 882 bytes on.
inline constexpr std::size_t kMixerLoopCopyBytes = 2048;

// A channel's copy of a looping segment: the segment it repeats (start and length) and how many
// of its bytes hold it, whole segments as many as there is room for (none for a segment that
// fits fewer than two times, and none after a reset). The segment's bytes must not change while
// its channel may play them.
struct MixerLoopCopy {
    std::array<std::uint8_t, kMixerLoopCopyBytes> bytes;
    const std::uint8_t* segment;
    std::uint32_t length;
    std::size_t filled;
};

// The mixer's own state: where it plays each channel, at which step, its clock and its tables.
// Positions and steps are fixed point with 15 fraction bits of a byte.
struct MixerState {
    TickCallback tickCallback;
    void* tickContext;
    std::uint32_t sampleRate;
    std::uint32_t samplesPerTick;
    std::uint32_t tickSampleCount;
    ChannelPlaces places;
    // Each channel's step, taken from the step table when its period is written; 0 from a reset
    // or a one-shot's end until the next period write, while the channel holds its byte.
    std::array<std::uint32_t, 4> steps;
    std::int32_t* volumeTable;  // 65 rows of 256 entries: signed byte value times volume
    std::uint32_t* stepTable;   // step for each period from 80 to 1279
    std::array<MixerLoopCopy, 4> loopCopies;
};

// Every function works on one mixer and the channels it plays; mixers share nothing, so different
// tunes may be rendered on different threads at once. The mixer never writes the channels; the
// tick callback does, from within a render.

// Clamps the rates, builds both tables and starts the mixer over (MixerReset). Returns 1, or 0
// when a table cannot be allocated (then no table is held).
int MixerInit(MixerState& mixer, TickCallback tickCallback, void* tickContext,
              std::uint32_t tickRate, std::uint32_t sampleRate);
// Every channel at the start of the silent word with a step of 0, no loop copy, and the count
// towards the next tick started again, so that the next render begins with a tick. A render that
// finds the channels reset since it last looked does this first.
void MixerReset(MixerState& mixer);
// Releases both tables; a second call does nothing.
void MixerFree(MixerState& mixer);

// Takes the channels' writes since the last look: after a reset the mixer starts over
// (MixerReset), a switch-on restarts its channel from the segment it latched, a period written
// sets its channel's step from the table. Every render does this first and after every tick; a
// caller that looks at the mixer's channels between the two may do it sooner.
void MixerTakeWrites(MixerState& mixer, const Channels& channels);

// Overwrites count signed 16-bit mono samples, calling the tick callback once every
// samplesPerTick samples just before the samples of that tick. A count below 1 does nothing.
void MixerRender(MixerState& mixer, const Channels& channels, std::int16_t* buffer,
                 std::int32_t count);
// As MixerRender, and also overwrites count samples of each voices[c] with what channel c adds:
// the four add up to the buffer's samples.
void MixerRenderVoices(MixerState& mixer, const Channels& channels, std::int16_t* buffer,
                       std::int16_t* const voices[4], std::int32_t count);
// Moves the channels and the tick clock on by count samples exactly as MixerRender would, calling
// the tick callback just as often, without mixing: a seek's silent replay. A count below 1 does
// nothing.
void MixerSkip(MixerState& mixer, const Channels& channels, std::int32_t count);
// Adds one channel's output to n samples (n >= 1): the loop for steps that could wrap a position
// past 2^32, used by MixerRender, MixerRenderVoices and MixerSkipChannel's scratch mix. Only
// between the writes' being taken and the next tick.
void MixerMixChannel(MixerState& mixer, const Channels& channels, std::int32_t channel,
                     std::int16_t* buffer, std::int32_t n);
// Moves one channel on by n samples (n >= 1) as MixerMixChannel would; used by MixerSkip. Only
// between the writes' being taken and the next tick.
void MixerSkipChannel(MixerState& mixer, const Channels& channels, std::int32_t channel,
                      std::int32_t n);

}  // namespace zantor
