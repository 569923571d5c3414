// Writes 16-bit PCM frames as a FLAC stream, with the title and the software in its tags.
// Lossless: the stream decodes to exactly the samples written. A stream is used on one thread; a
// batch has one on each of its threads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace fc14tool {

struct FlacTags {
    std::string title;     // the module's file name
    std::string software;  // "fc14 VERSION"
};

struct FlacStream;

// True when this build writes FLAC (the Windows build writes WAV and raw samples only).
bool FlacAvailable();
// Starts a FLAC stream of `channels` samples a frame at `rate` on `out`, a file open for
// writing (the stream's header is completed at the end where `out` can seek; a pipe gets the
// stream without). Returns the stream, or null with `error` saying why.
FlacStream* FlacOpen(std::FILE* out, std::uint32_t rate, std::uint32_t channels,
                     const FlacTags& tags, std::string& error);
// Encodes whole frames, their samples interleaved by channel. Returns false, with `error` set,
// when the encoder took fewer frames than it was given.
bool FlacWrite(FlacStream* stream, std::span<const std::int16_t> samples, std::string& error);
// Finishes the stream and releases it (`out` stays open). Returns false, with `error` set, when
// the last of it could not be written.
bool FlacClose(FlacStream* stream, std::string& error);

}  // namespace fc14tool
