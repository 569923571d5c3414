// The one place where a render's format is chosen: the name --format takes, the file extension a
// batch gives, and the bytes written.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "zantor/zantor.h"

namespace fc14tool {

// The names --format takes, the default first: a format is added here and in WriteSound.
inline constexpr std::array<std::string_view, 2> kSoundFormats = {"wav", "raw"};

// The extension, with its dot, of a file in `format`, as a batch names it.
std::string FormatExtension(const std::string& format);

// Renders `samples` samples of the tune, whose length, fade and mutes are set, into `out` in
// `format`. Stops at the first write that fails, which CommitOutput then reports.
void WriteSound(std::FILE* out, const std::string& format, zantor_tune* tune,
                std::uint64_t samples);

}  // namespace fc14tool
