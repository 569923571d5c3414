// One tune: everything the replayer and the voice mixer keep while a module plays, in one value,
// so that any number of tunes can play in one program, each on its own thread if need be. The
// tables that never change are shared and read-only; nothing else is shared between tunes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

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
    // The replayer's: the module it plays (owned by the caller, alive while the tune plays),
    // its instrument table, voices and song counters.
    std::span<const std::uint8_t> moduleBytes;
    std::array<InstrumentEntry, 90> instrumentTable;
    std::array<VoiceState, 4> voices;
    SongState song;
    // How often each voice has gone from its last sequence row back to row 0 since FcStart; what
    // the services use to tell where one pass of the tune ends. The replay itself never reads it.
    std::array<std::uint32_t, 4> sequenceLoops;
    // For each voice, the place where its last frequency-sequence pass was cut because the walk
    // came back to it. A pass that starts there goes round the same loop and is cut there again,
    // so it need not walk: on a hostile file a tick then costs what any tick costs. Only the
    // module's bytes decide it; FcStart forgets it.
    std::array<FreqLoopPlace, 4> freqLoops;
    // What each voice's latest sound command chose, for displays; the replay never reads it.
    // FcStart sets none.
    std::array<SoundChoice, 4> soundsChosen;

    // The voice mixer's: its four channels and its rates, tick callback and tables.
    std::array<MixerChannel, 4> mixerChannels;
    MixerState mixer;

    // Whatever holds this tune, for a tick callback that needs more than the tune; the core
    // never reads it.
    void* owner;
};

}  // namespace zantor
