// The module file held whole in memory, and the loader that reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace zantor {

// Why a file gave no image.
enum class LoadFailure : std::uint8_t { none, cannotRead, empty, noMemory };

struct ModuleImage {
    std::unique_ptr<std::uint8_t[]> bytes;  // none when the file could not be loaded
    std::size_t size = 0;
    LoadFailure failure = LoadFailure::none;  // and why not

    explicit operator bool() const { return bytes != nullptr; }
    std::span<const std::uint8_t> view() const { return {bytes.get(), size}; }
};

inline ModuleImage FailedImage(LoadFailure failure) {
    ModuleImage none;
    none.failure = failure;
    return none;
}

// Reads the whole file at path into one new block. Returns an image without bytes (none) when
// the file can't be opened or reads short (cannotRead), is empty (empty), or is larger than
// memory can address or can't be allocated (noMemory).
ModuleImage LoadFileImage(const char* path);

}  // namespace zantor
