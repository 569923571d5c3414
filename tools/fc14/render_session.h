// Drives the core exactly as the Windows program does, for the command-line front ends:
// MixerInit with a tick of 50 a second at 22050 Hz, FcStart, then MixerRender in calls of 16384
// samples. The tick is the replayer's own, followed by the tool's mutes and its record of what
// each tick left for the status display.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "length/pass_length.h"

namespace fc14tool {

inline constexpr std::uint32_t kSampleRate = 22050;
inline constexpr std::uint32_t kTickRate = 50;
inline constexpr std::uint32_t kSamplesPerTick = kSampleRate / kTickRate;
inline constexpr std::int32_t kRenderChunk = 16384;  // the device buffer: chunking shapes the sound
inline constexpr std::uint32_t kHourInTicks = 3600 * kTickRate;

// Why a module could not be started.
enum class StartResult { started, notAModule, tooShort, noWholeRow, noMemory };

// Sets up the mixer and starts the module from its beginning; the image must outlive the
// session.
StartResult StartSession(std::span<const std::uint8_t> image);

// Voices (bit v for voice v, 0..3) that are not heard. The replayer plays them as ever and their
// channels run on, but each tick leaves a muted voice's channel at volume 0, so that it adds
// nothing to the mix and the other voices' samples stay exactly as they were.
extern std::uint8_t mutedVoices;

// What one tick left of a voice and its channel, as the status display shows it.
struct VoiceView {
    std::uint16_t sequenceRow;  // the sequence row the voice plays
    std::uint8_t patternRow;    // its row in that row's pattern
    std::uint8_t volume;        // the channel's volume, 0..64, before any mute
    bool on;                    // the channel plays
};

struct TickView {
    std::uint16_t speed;  // ticks a row
    std::array<VoiceView, 4> voices;
};

// The tick the session's mixer calls: the replayer's tick, the mutes, and the tick's record.
void SessionTick();

// What the tick that governs sample `sample` (counted from the start) left. Only the latest
// ticks are kept; a sample outside them gets the nearest kept tick.
TickView TickViewAt(std::uint64_t sample);

// A length of samples as minutes and seconds, "M:SS", as the tool shows every length.
std::string Minutes(std::uint64_t samples);

using PassLength = zantor::PassLength;

// The length of `passes` passes of the tune, at most an hour: the ticks before the first tick at
// which every voice has gone from its last sequence row back to row 0 `passes` times. Runs the
// sequencer alone and leaves the session as it was; a module that is not started gives 0 ticks.
PassLength MeasurePasses(std::span<const std::uint8_t> image, std::uint32_t passes);

}  // namespace fc14tool
