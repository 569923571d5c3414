// The SHA-256 of a file's bytes, as a collection's list of files names them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace fc14tool {

// The SHA-256 of the file at `path` as 64 lower-case hexadecimal digits, or "" with `error` set to
// the reason it cannot be read.
std::string FileSha256(const std::string& path, std::string& error);

// The platform's digest, with a well-kept library (sha256_openssl.cpp, sha256_windows.cpp): takes
// blocks from `read` (which fills up to `count` bytes and returns how many, 0 at the end) into
// `digest`. Returns false when the system has no SHA-256.
bool DigestSha256(const std::function<std::size_t(unsigned char* into, std::size_t count)>& read,
                  std::array<unsigned char, 32>& digest);

}  // namespace fc14tool
