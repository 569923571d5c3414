// Reads a module file whole into one memory block.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

#include "replay/module_image.h"

namespace zantor {

ModuleImage LoadFileImage(const char* path) {
    // A folder opens as a stream too, and its end lies past any memory: it is a file that cannot
    // be read, not one too large for memory.
    std::error_code notFound;
    if (std::filesystem::is_directory(path, notFound)) {
        return FailedImage(LoadFailure::cannotRead);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return FailedImage(LoadFailure::cannotRead);
    }
    // The size is taken as a 64-bit stream offset, so a file too large for this machine's
    // memory fails here instead of wrapping into a small allocation.
    const std::streamoff start = file.tellg();
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    file.seekg(start, std::ios::beg);
    if (!file || start < 0 || end < start) {
        return FailedImage(LoadFailure::cannotRead);
    }
    if (end == start) {
        return FailedImage(LoadFailure::empty);
    }
    const auto size = static_cast<std::uint64_t>(end - start);
    if (size > std::numeric_limits<std::size_t>::max() ||
        size > static_cast<std::uint64_t>(std::numeric_limits<std::streamsize>::max())) {
        return FailedImage(LoadFailure::noMemory);
    }
    ModuleImage image;
    image.bytes.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    if (!image.bytes) {
        return FailedImage(LoadFailure::noMemory);
    }
    image.size = static_cast<std::size_t>(size);
    file.read(reinterpret_cast<char*>(image.bytes.get()), static_cast<std::streamsize>(size));
    // A short read is a failure: a half-loaded module would play the missing part as silence.
    if (file.gcount() != static_cast<std::streamsize>(size)) {
        return FailedImage(LoadFailure::cannotRead);
    }
    return image;
}

}  // namespace zantor
