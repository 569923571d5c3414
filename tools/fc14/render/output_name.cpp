// The names of outputs nobody named: what a module's extension is, and what takes its place.
#include "output_name.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "file_names.h"

namespace fc14tool {

namespace {

// The extensions module files carry, in lower case.
constexpr std::array<std::string_view, 3> kModuleExtensions = {".fc4", ".fc14", ".fc"};

bool IsModuleExtension(const std::filesystem::path& extension) {
    std::string lower = NameOf(extension);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return std::find(kModuleExtensions.begin(), kModuleExtensions.end(), lower) !=
           kModuleExtensions.end();
}

}  // namespace

std::filesystem::path OutputNameFor(const std::filesystem::path& input,
                                    const std::string& extension) {
    std::filesystem::path name = input;
    if (IsModuleExtension(name.extension())) {
        name.replace_extension(PathOf(extension));
    } else {
        name += PathOf(extension);
    }
    return name;
}

}  // namespace fc14tool
