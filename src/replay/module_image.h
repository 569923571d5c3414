// The module file held whole in memory, and the loader that reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace zantor {

struct ModuleImage {
    std::unique_ptr<std::uint8_t[]> bytes;  // none when the file could not be loaded
    std::size_t size = 0;

    explicit operator bool() const { return bytes != nullptr; }
    std::span<const std::uint8_t> view() const { return {bytes.get(), size}; }
};

// Reads the whole file at path into one new block. Returns an image without bytes (none) when
// the file can't be opened, is empty, is larger than memory can address, can't be allocated,
// or reads short.
ModuleImage LoadFileImage(const char* path);

}  // namespace zantor
