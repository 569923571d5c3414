// Drives the core exactly as the Windows program does, for the command-line front ends:
// MixerInit(FcTick, 50, 22050), FcStart, then MixerRender in calls of 16384 samples.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace fc14tool {

inline constexpr std::uint32_t kSampleRate = 22050;
inline constexpr std::uint32_t kTickRate = 50;
inline constexpr std::uint32_t kSamplesPerTick = kSampleRate / kTickRate;
inline constexpr std::int32_t kRenderChunk = 16384;  // the device buffer: chunking shapes the sound
inline constexpr std::uint32_t kHourInTicks = 3600 * kTickRate;

// Why a module could not be started.
enum class StartResult { started, notAModule, tooShort, noWholeRow, noMemory };

// Sets up the mixer and starts the module; the image must outlive the session.
StartResult StartSession(std::span<const std::uint8_t> image);

// Renders sampleCount samples from the start of the module, in the fixed calls of 16384, and
// hands them on in order, the last call's samples cut to the length asked for. The sink
// returns false to stop early.
void RenderSamples(std::span<const std::uint8_t> image, std::uint64_t sampleCount,
                   const std::function<bool(std::span<const std::int16_t>)>& sink);

struct PassLength {
    std::uint32_t ticks;  // ticks of the asked-for number of passes, at most an hour
    bool complete;        // false when the cap cut it
};

// The length of `passes` passes of the tune: the ticks before the first tick at which every
// voice has gone from its last sequence row back to row 0 `passes` times. Replays the module
// from its start; a module that is not started gives 0 ticks.
PassLength MeasurePasses(std::span<const std::uint8_t> image, std::uint32_t passes);

}  // namespace fc14tool
