// File names on POSIX systems: the bytes as given, which is what the system's paths are.
#include "file_names.h"

namespace fc14tool {

std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(name);
}

std::string NameOf(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace fc14tool
