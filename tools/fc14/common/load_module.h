// Reads a module file and opens it as a tune, naming the reason when it cannot be played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tool_tune.h"

namespace fc14tool {

struct LoadedModule {
    TunePtr tune;
    std::uint64_t size;  // bytes in the file
};

// Loads the module at path and opens it, or says in `error`, in one sentence that names the
// file, why it cannot be played.
std::optional<LoadedModule> LoadModule(const std::string& path, std::string& error);

}  // namespace fc14tool
