// A module played from any position, as the command-line front ends hand out its samples: the
// render's own samples from that position on, up to the asked-for length, with the fade-out at
// its end. The core cannot seek, so a start anywhere but 0 renders the samples before it
// silently, in the same calls of 16384 as ever; that takes milliseconds for minutes of tune.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>

namespace fc14tool {

// The length of a playback that loops for ever.
inline constexpr std::uint64_t kEndless = std::numeric_limits<std::uint64_t>::max();

struct Playback {
    std::span<const std::uint8_t> image;
    std::uint64_t length;       // samples in all, or kEndless
    std::uint64_t fadeSamples;  // the last fadeSamples of the length fade out; 0 for none
    std::uint64_t position;     // the next sample to hand out, counted from the start
};

extern Playback playback;

// Starts the module (the image must outlive the playback) at `position`. Returns 1, or 0 when
// the module cannot be started.
int PlaybackStart(std::span<const std::uint8_t> image, std::uint64_t length,
                  std::uint64_t fadeSamples, std::uint64_t position);
// Goes on from `position` instead, with the mutes as they are now.
void PlaybackSeek(std::uint64_t position);
// Fills the start of `out` with the next samples, none past the length; returns how many.
std::size_t PlaybackRead(std::span<std::int16_t> out);

// Renders the first sampleCount samples, the last fadeSamples of them faded out, and hands them
// on in order in pieces of at most 16384. The sink returns false to stop early.
void RenderSamples(std::span<const std::uint8_t> image, std::uint64_t sampleCount,
                   std::uint64_t fadeSamples,
                   const std::function<bool(std::span<const std::int16_t>)>& sink);

}  // namespace fc14tool
