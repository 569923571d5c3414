// Reads a module file and checks that it can be played, naming the reason when it cannot.
#pragma once

#include <optional>
#include <string>

#include "replay/module_image.h"

namespace fc14tool {

// Loads the module at path and starts it once, or says in `error`, in one sentence that names
// the file, why it cannot be played.
std::optional<ModuleImage> LoadModule(const std::string& path, std::string& error);

}  // namespace fc14tool
