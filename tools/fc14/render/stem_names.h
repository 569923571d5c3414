// The names of a render's stems, the files that hold each voice's own samples: after the
// module's name, as an output nobody named, or by a pattern the user gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fc14tool {

// What a pattern of stem names holds where each voice's number goes.
inline constexpr std::string_view kVoicePlaceholder = "%v";

// Whether an -o of --stems is a pattern of names (it holds %v) rather than a folder.
bool IsStemPattern(const std::string& output);

// The stem of voice `voice` (0 to 3) of `module`, named as OutputNameFor names an output with
// ".voiceN" before `extension`: tune.fc4 gives tune.voice1.wav, FC14.alpha FC14.alpha.voice1.wav.
std::filesystem::path StemNameFor(const std::filesystem::path& module, int voice,
                                  const std::string& extension);

// `pattern` with every %v replaced by the number of voice `voice` (0 to 3), 1 to 4.
std::string StemOfPattern(const std::string& pattern, int voice);

// The voices (0 to 3) whose stems a render writes: those not muted (bit v of `muted`).
std::vector<int> StemVoices(std::uint8_t muted);

}  // namespace fc14tool
