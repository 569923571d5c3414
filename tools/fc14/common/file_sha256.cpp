// Reads the file in blocks for the platform's digest and writes the digest out in hexadecimal.
#include "file_sha256.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fc14tool {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string FileSha256(const std::string& path, std::string& error) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::strerror(errno);
        return {};
    }
    std::array<unsigned char, 32> digest{};
    const bool digested =
        DigestSha256([&](unsigned char* into,
                         std::size_t count) { return std::fread(into, 1, count, file.get()); },
                     digest);
    if (std::ferror(file.get()) != 0) {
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
