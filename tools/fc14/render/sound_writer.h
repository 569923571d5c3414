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

// The names --format takes, the default of a batch first: a format is added here and in
// WriteSound.
inline constexpr std::array<std::string_view, 3> kSoundFormats = {"wav", "flac", "raw"};

// The extension, with its dot, of a file in `format`, as a batch names it.
std::string FormatExtension(const std::string& format);

// Renders `frames` frames of the tune, whose length, fade and mutes are set, into `out` in
// `format`; a FLAC stream is tagged with `title`. Stops at the first write that fails: a failed
// file write CommitOutput then reports; the reason a FLAC encoding failed is returned.
std::string WriteSound(std::FILE* out, const std::string& format, zantor_tune* tune,
                       std::uint64_t frames, const std::string& title);

}  // namespace fc14tool
