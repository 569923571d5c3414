// The one place where a render's format is chosen: the name --format takes, the file extension a
// batch gives, and the bytes written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "zantor/zantor.h"

namespace fc14tool {

// The extension, with its dot, of a file in `format` ("wav" or "raw"), as a batch names it.
std::string FormatExtension(const std::string& format);

// Renders `samples` samples of the tune, whose length, fade and mutes are set, into `out` in
// `format`. Stops at the first write that fails, which CommitOutput then reports.
void WriteSound(std::FILE* out, const std::string& format, zantor_tune* tune,
                std::uint64_t samples);

}  // namespace fc14tool
