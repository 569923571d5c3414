// Renders a tune into files of one of the table's formats: the whole sound into one, or each
// voice's own samples into a file of its own (stems).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "sound_formats.h"
#include "zantor/zantor.h"

namespace fc14tool {

// What a part of a render takes: the whole sound, or one voice's own samples (0 to 3).
inline constexpr int kWholeSound = -1;

// One file a render writes, tagged with `title` where the format carries tags.
struct SoundPart {
    std::FILE* out = nullptr;
    int voice = kWholeSound;
    std::string title;
};

// Renders `frames` frames of the tune, whose length, fade and mutes are set, into every part's
// file at once in `format` (one this build writes): the whole sound in the tune's channels, a
// voice in one channel, as the library gives it before it is placed left or right. Stops at the
// first write that fails; a failed file write CommitOutput then reports. Returns the reason an
// encoder or the library failed, with `failed` set to the part it failed for, or "" (and the
// file whose stream has its error flag set, if any, is where a write failed).
std::string WriteSoundParts(std::span<const SoundPart> parts, const SoundFormat& format,
                            zantor_tune* tune, std::uint64_t frames, std::size_t& failed);

}  // namespace fc14tool
