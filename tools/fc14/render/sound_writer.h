// Renders a tune into a file of one of the table's formats.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "sound_formats.h"
#include "zantor/zantor.h"

namespace fc14tool {

// Renders `frames` frames of the tune, whose length, fade and mutes are set, into `out` in
// `format` (one this build writes), tagged with `title` where the format carries tags. Stops at
// the first write that fails: a failed file write CommitOutput then reports; the reason an
// encoder failed is returned.
std::string WriteSound(std::FILE* out, const SoundFormat& format, zantor_tune* tune,
                       std::uint64_t frames, const std::string& title);

}  // namespace fc14tool
