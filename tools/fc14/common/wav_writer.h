// Writes 16-bit PCM (22050 Hz mono, or the hi-fi sound's rate and channels) as a RIFF/WAVE file
// or as bare little-endian samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

namespace fc14tool {

// The 44-byte RIFF/WAVE header for frameCount frames of `channels` 16-bit samples at sampleRate.
void WriteWavHeader(std::FILE* out, std::uint32_t sampleRate, std::uint32_t channels,
                    std::uint64_t frameCount);
// Writes the samples little-endian, whatever the machine's byte order.
void WriteSamples(std::FILE* out, std::span<const std::int16_t> samples);

}  // namespace fc14tool
