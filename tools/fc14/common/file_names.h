// A file name as the program holds it, and as the standard library's file-system calls take it:
// each build's platform file converts between them (file_names_posix.cpp, file_names_windows.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace fc14tool {

// The path that `name` names. Names are the bytes given on POSIX systems, and UTF-8 on
// Windows, whose paths are UTF-16.
std::filesystem::path PathOf(const std::string& name);

// The name of `path`, as PathOf takes it.
std::string NameOf(const std::filesystem::path& path);

}  // namespace fc14tool
