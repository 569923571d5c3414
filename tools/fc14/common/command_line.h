// What `fc14 render` and `fc14 play` are asked to do, read from their arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool_tune.h"

namespace fc14tool {

// The largest data chunk a RIFF file can describe, and so the longest render.
inline constexpr std::uint64_t kMaxSamples = (0xFFFFFFFFull - 36) / 2;

struct Request {
    std::string command;                   // "render" or "play"
    std::vector<std::string> inputs;       // render takes exactly one
    std::string output;                    // render only; "-" for standard output
    std::optional<std::uint64_t> samples;  // a fixed length; without one, whole passes
    std::uint32_t loops = 1;               // passes; 0 (play only) loops for ever
    std::uint8_t mutedVoices = 0;          // bit v for voice v + 1 of the command line
    std::uint64_t fadeSamples = 0;         // the end of the length that fades out
    bool raw = false;                      // render only: no WAV header
    bool quiet = false;                    // play only: no status output
};

// Reads the arguments after the command word into `request`, whose command is already set.
// Returns what is wrong with them in one sentence, or nothing when they are good.
std::string ParseRequest(const std::vector<std::string>& args, Request& request);

// The samples the request asks for of this tune: a count, the length of its passes (at most an
// hour), or ZANTOR_ENDLESS.
std::uint64_t RequestedSamples(const Request& request, const zantor_tune* tune);

}  // namespace fc14tool
