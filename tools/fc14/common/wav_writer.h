// Writes 22050 Hz mono 16-bit PCM as a RIFF/WAVE file or as bare little-endian samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

namespace fc14tool {

// The 44-byte RIFF/WAVE header for sampleCount mono 16-bit samples at sampleRate.
void WriteWavHeader(std::FILE* out, std::uint32_t sampleRate, std::uint64_t sampleCount);
// Writes the samples little-endian, whatever the machine's byte order.
void WriteSamples(std::FILE* out, std::span<const std::int16_t> samples);

}  // namespace fc14tool
