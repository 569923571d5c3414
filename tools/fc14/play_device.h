// Plays rendered samples through the machine's default sound device.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fc14tool {

// Plays sampleCount samples of the module from its start, rendered exactly as `render` writes
// them, and returns once the device has played them or the user interrupted (Ctrl-C).
// Returns 1, or 0 with `error` saying why the device could not be used.
int PlayThroughDevice(std::span<const std::uint8_t> image, std::uint64_t sampleCount,
                      std::string& error);

}  // namespace fc14tool
