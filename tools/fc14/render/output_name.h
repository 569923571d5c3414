// The name a render is written under when the user names none: a batch's file in its output
// folder, or one render's file beside its module.
#pragma once

#include <filesystem>
#include <string>

namespace fc14tool {

// `input` with `extension` (its dot included) in place of a module's own extension, .fc4, .fc14
// or .fc in any case, and after the whole name otherwise: a collection's prefix-style names
// (FC14.alpha) and names without an extension keep every part, so that two of them never meet.
std::filesystem::path OutputNameFor(const std::filesystem::path& input,
                                    const std::string& extension);

}  // namespace fc14tool
