// The four emulated channels' registers: what the replayer writes (start and length latches,
// period, volume, on and off) and nothing a renderer keeps. Both renderers read them, each
// moving its own copy of where a channel plays.
#pragma once

#include <array>
#include <cstdint>

namespace zantor {

// What a renderer calls once a tick, just before the samples that tick governs: the replayer's
// tick, which writes the registers. `context` is what the caller handed over with it.
using TickCallback = void (*)(void* context);

// The shortest period a channel plays; a shorter one plays at this one.
inline constexpr std::uint32_t kChannelLowestPeriod = 80;

// One channel's registers. A length of w words is stored as w x 65536 (fixed point with 15
// fraction bits of a byte, as the renderers count positions).
struct ChannelRegisters {
    const std::uint8_t* latchedData;
    std::uint32_t latchedLength;
    // The period last written, in channel clock ticks per sample byte.
    std::uint32_t period;
    std::uint32_t volume;  // 0..64
    std::uint32_t active;  // 0 or 1
    // The segment the latest switch-on started from: the latches as they were at that moment.
    const std::uint8_t* startData;
    std::uint32_t startLength;
    // Switch-ons and period writes since the last reset, so that a renderer can tell what
    // happened since it last looked from the counts it saw then.
    std::uint32_t starts;
    std::uint32_t periodWrites;
};

struct Channels {
    std::array<ChannelRegisters, 4> registers;
    // Resets so far: a renderer that saw fewer knows every count it saw before is gone.
    std::uint32_t resets;
};

// What both start latches point at after a reset; nothing ever writes it.
extern const std::uint32_t silentWord;

// Each function works on one tune's channels; tunes share nothing, so different tunes may be
// written on different threads at once.

// All channels off and silent: both starts at silentWord with a length of one word, period and
// volume 0. A renderer that sees it starts over (its channels silent, a tick at its next sample).
void ChannelsReset(Channels& channels);

// Register writes. A channel outside 0..3 is ignored. Sound data handed to MixerSetData must stay
// alive and unchanged until the channels are reset, as a renderer may keep a copy of it.
void MixerSetPeriod(Channels& channels, std::int32_t channel, std::uint16_t period);
// Volumes above 64 play as 64.
void MixerSetVolume(Channels& channels, std::int32_t channel, std::uint8_t volume);
void MixerSetData(Channels& channels, std::int32_t channel, const std::uint8_t* data);
void MixerSetLength(Channels& channels, std::int32_t channel, std::uint16_t words);
// Bit 15 set: the channels of bits 0-3 are switched on and restart from their latched start
// and length. Bit 15 clear: those channels are switched off, registers untouched.
void MixerControl(Channels& channels, std::uint16_t mask);

// Where a renderer plays one channel: the segment it is in and the position in it, and the
// counts of the channel's writes it has taken.
struct ChannelPlace {
    const std::uint8_t* data;
    std::uint32_t length;
    std::uint32_t position;
    std::uint32_t startsSeen;
    std::uint32_t periodWritesSeen;
};

struct ChannelPlaces {
    std::array<ChannelPlace, 4> channels;
    std::uint32_t resetsSeen;
};

// Every channel at the start of the silent word, as after a reset, with none of its writes
// taken.
void ChannelPlacesReset(ChannelPlaces& places);

// What a renderer must do about the writes since it last took them.
struct ChannelChanges {
    bool reset;  // the channels were reset: the renderer's own state starts over
    // The channels whose period was written since (bit c for channel c).
    std::uint8_t periodsWritten;
};

// Takes the writes since the last call into `places`: after a reset every channel is at the
// start of the silent word; a channel switched on since is at the start of the segment that
// switch-on latched. Tells what else the renderer must take over.
ChannelChanges ChannelsTakeWrites(const Channels& channels, ChannelPlaces& places);

}  // namespace zantor
