// The voice mixer: four emulated sample-playback channels with latched start and length
// registers, and a render loop that calls the replayer's tick on the output's sample clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zantor {

struct Tune;

// The registers of one emulated channel. Lengths, positions and steps are fixed point with
// 15 fraction bits of a byte; a length of w words is stored as w x 65536.
struct MixerChannel {
    const std::uint8_t* currentData;
    const std::uint8_t* latchedData;
    std::uint32_t currentLength;
    std::uint32_t latchedLength;
    std::uint32_t position;
    std::uint32_t step;
    std::uint32_t volume;  // 0..64
    std::uint32_t active;  // 0 or 1
    // The period last written, in channel clock ticks per sample byte, as the replayer sent it:
    // the exact mixer plays `step`, the hi-fi renderer plays this.
    std::uint32_t period;
};

// Called once a tick with the tune being rendered.
using MixerTickCallback = void (*)(Tune& tune);

inline constexpr std::uint32_t kMixerVolumeRows = 65;
inline constexpr std::uint32_t kMixerStepPeriods = 1200;  // periods 80..1279
inline constexpr std::uint32_t kMixerLowestPeriod = 80;

// Room for a copy of a short looping segment repeated end to end, per channel: the render plays a
// channel from it where the segment would end many times a chunk. At 22050 Hz a chunk moves at
// most 882 bytes on.
inline constexpr std::size_t kMixerLoopCopyBytes = 2048;

struct MixerState {
    MixerTickCallback tickCallback;
    std::uint32_t sampleRate;
    std::uint32_t samplesPerTick;
    std::uint32_t tickSampleCount;
    std::int32_t* volumeTable;  // 65 rows of 256 entries: signed byte value times volume
    std::uint32_t* stepTable;   // step for each period from 80 to 1279
    std::array<std::array<std::uint8_t, kMixerLoopCopyBytes>, 4> loopCopies;
};

// What both start registers point at after a reset; nothing ever writes it.
extern const std::uint32_t silentWord;

// Every function works on the mixer of one tune (its mixerChannels and mixer fields); tunes do
// not share state, so different tunes may be rendered on different threads at once.

// Clamps the rates, builds both tables and resets the channels. Returns 1, or 0 when a table
// cannot be allocated (then no table is held).
int MixerInit(Tune& tune, MixerTickCallback tickCallback, std::uint32_t tickRate,
              std::uint32_t sampleRate);
// All channels off and silent, pointing at silentWord with a length of one word; the count
// towards the next tick starts again, so the next render begins with a tick.
void MixerReset(Tune& tune);
// Releases both tables; a second call does nothing.
void MixerFree(Tune& tune);

// Register writes. A channel outside 0..3 is ignored.
void MixerSetPeriod(Tune& tune, std::int32_t channel, std::uint16_t period);
void MixerSetVolume(Tune& tune, std::int32_t channel, std::uint8_t volume);
void MixerSetData(Tune& tune, std::int32_t channel, const std::uint8_t* data);
void MixerSetLength(Tune& tune, std::int32_t channel, std::uint16_t words);
// Bit 15 set: the channels of bits 0-3 are switched on and restart from their latched start
// and length. Bit 15 clear: those channels are switched off, registers untouched.
void MixerControl(Tune& tune, std::uint16_t mask);

// Overwrites count signed 16-bit mono samples, calling the tick callback once every
// samplesPerTick samples just before the samples of that tick. A count below 1 does nothing.
void MixerRender(Tune& tune, std::int16_t* buffer, std::int32_t count);
// As MixerRender, and also overwrites count samples of each voices[c] with what channel c adds:
// the four add up to the buffer's samples.
void MixerRenderVoices(Tune& tune, std::int16_t* buffer, std::int16_t* const voices[4],
                       std::int32_t count);
// Moves the channels and the tick clock on by count samples exactly as MixerRender would, calling
// the tick callback just as often, without mixing: a seek's silent replay. A count below 1 does
// nothing.
void MixerSkip(Tune& tune, std::int32_t count);
// Adds one channel's output to n samples (n >= 1): the loop for steps that could wrap a
// position past 2^32, used by MixerRender, MixerRenderVoices and MixerSkip's scratch mix.
void MixerMixChannel(Tune& tune, std::int32_t channel, std::int16_t* buffer, std::int32_t n);
// Moves one channel on by n samples (n >= 1) as MixerMixChannel would. Used by MixerSkip only.
void MixerSkipChannel(Tune& tune, std::int32_t channel, std::int32_t n);

}  // namespace zantor
