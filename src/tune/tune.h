// One tune: everything the replayer, the channels and the exact mixer keep while a module plays,
// in one value, so that any number of tunes can play in one program, each on its own thread if
// need be. The tables that never change are shared and read-only; nothing else is shared between
// tunes.
#pragma once

#include <cstdint>

#include "channels/channels.h"
#include "mixer/mixer.h"
#include "replay/replay.h"
#include "zantor/zantor.h"

namespace zantor {

// The rates every program plays at: 50 ticks a second, 22050 samples a second, rendered in calls
// of 16384 samples. Where a call ends inside a tick changes the sound, so every front end renders
// in calls of exactly this size.
inline constexpr std::uint32_t kTickRate = ZANTOR_TICK_RATE;
inline constexpr std::uint32_t kSampleRate = ZANTOR_EXACT_RATE;
inline constexpr std::uint32_t kSamplesPerTick = kSampleRate / kTickRate;
inline constexpr std::int32_t kRenderChunk = 16384;

struct Tune {
    // The replayer writes the channels' registers; the exact mixer plays them.
    Replay replay;
    Channels channels;
    MixerState mixer;
};

}  // namespace zantor
