// Reads the file in blocks for the platform's digest and writes the digest out in hexadecimal.
#include "file_sha256.h"

#include <cerrno>
#include <cstring>

#include "input_file.h"

namespace fc14tool {

std::string FileSha256(const std::string& path, std::string& error) {
    // Opened as the platform opens a module, so that every name a module can have is read.
    InputFile file;
    if (OpenInput(path, file) == 0) {
        error = std::strerror(errno);
        return {};
    }
    if (file.descriptor < 0) {
        error = "it is not a regular file";  // a folder or a device is never opened
        return {};
    }
    bool unreadable = false;
    std::array<unsigned char, 32> digest{};
    const bool digested = DigestSha256(
        [&](unsigned char* into, std::size_t count) -> std::size_t {
            const long got = ReadInput(file, into, count, [] {});
            unreadable = unreadable || got < 0;
            return got > 0 ? static_cast<std::size_t>(got) : 0;
        },
        digest);
    if (unreadable) {
        error = std::strerror(errno != 0 ? errno : EIO);
        return {};
    }
    if (!digested) {
        error = "this system has no SHA-256 digest";
        return {};
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

}  // namespace fc14tool
