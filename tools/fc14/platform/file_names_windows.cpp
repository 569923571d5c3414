// File names on Windows: UTF-8 in the program, UTF-16 in the system's paths, so that every name
// a folder can hold reaches the file calls, not only those of the ANSI code page.
#include "file_names.h"
#include "wide_text_windows.h"

namespace fc14tool {

std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(WideFromUtf8(name));
}

std::string NameOf(const std::filesystem::path& path) {
    return Utf8FromWide(path.native());
}

}  // namespace fc14tool
