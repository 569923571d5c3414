// Reads a module file whole into one memory block on Windows, opening it by its wide path.
#include "replay/load_file_win32.h"

#include <windows.h>

#include <cstdint>
#include <limits>
#include <new>

namespace zantor {

namespace {

// The file, open for reading as the C library opens one (others may read and write it too), and
// closed on every way out.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const wchar_t* path)
        : handle_(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~ReadOnlyFile() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    HANDLE handle() const { return handle_; }

  private:
    HANDLE handle_;
};

}  // namespace

ModuleImage LoadFileImage(const wchar_t* path) {
    const ReadOnlyFile file(path);
    LARGE_INTEGER size{};
    if (file.handle() == INVALID_HANDLE_VALUE || GetFileSizeEx(file.handle(), &size) == 0 ||
        size.QuadPart < 0) {
        return FailedImage(LoadFailure::cannotRead);
    }
    if (size.QuadPart == 0) {
        return FailedImage(LoadFailure::empty);
    }
    // One ReadFile call takes a 32-bit count; a larger file would not fit a 32-bit program's
    // memory anyway.
    const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
    if (bytes > std::numeric_limits<DWORD>::max() ||
        bytes > std::numeric_limits<std::size_t>::max()) {
        return FailedImage(LoadFailure::noMemory);
    }
    const auto length = static_cast<DWORD>(bytes);
    ModuleImage image;
    image.bytes.reset(new (std::nothrow) std::uint8_t[length]);
    if (!image.bytes) {
        return FailedImage(LoadFailure::noMemory);
    }
    DWORD read = 0;
    // A short read is a failure: a half-loaded module would play the missing part as silence.
    if (ReadFile(file.handle(), image.bytes.get(), length, &read, nullptr) == 0 || read != length) {
        return FailedImage(LoadFailure::cannotRead);
    }
    image.size = length;
    return image;
}

}  // namespace zantor
