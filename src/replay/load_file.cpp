// Reads a module file whole into one memory block.
#include <cstdint>
#include <fstream>
#include <limits>
#include <new>

#include "replay/module_image.h"

namespace zantor {

ModuleImage LoadFileImage(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    // The size is taken as a 64-bit stream offset, so a file too large for this machine's
    // memory fails here instead of wrapping into a small allocation.
    const std::streamoff start = file.tellg();
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    file.seekg(start, std::ios::beg);
    if (!file || start < 0 || end <= start) {
        return {};
    }
    const auto size = static_cast<std::uint64_t>(end - start);
    if (size > std::numeric_limits<std::size_t>::max() ||
        size > static_cast<std::uint64_t>(std::numeric_limits<std::streamsize>::max())) {
        return {};
    }
    ModuleImage image;
    image.bytes.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    if (!image.bytes) {
        return {};
    }
    image.size = static_cast<std::size_t>(size);
    file.read(reinterpret_cast<char*>(image.bytes.get()), static_cast<std::streamsize>(size));
    // A short read is a failure: a half-loaded module would play the missing part as silence.
    if (file.gcount() != static_cast<std::streamsize>(size)) {
        return {};
    }
    return image;
}

}  // namespace zantor
