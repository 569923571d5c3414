// A module's bytes as the platform hands them over, from a file by name or from standard input:
// each build's platform file gives its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fc14tool {

enum class InputKind { regular, pipe, directory, other };

// An open input; closes itself (standard input stays open).
struct InputFile {
    int descriptor = -1;
    InputKind kind = InputKind::other;
    std::uint64_t size = 0;  // a regular file's size as it was opened; 0 for a pipe
    bool byName = false;     // a pipe opened by its name, that may have no writer yet
    bool waitUntold = true;  // nothing has come yet, and no wait has been told of

    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();
};

// Opens `path` ("-": standard input, in binary mode) for reading. A directory or a device is
// never opened: `input` comes back with its kind and no descriptor. A named pipe is opened
// without waiting for a program to write to it. Returns 0 with errno set when the path cannot
// be opened, 1 otherwise.
int OpenInput(const std::string& path, InputFile& input);

// Reads up to `count` bytes into `into`: returns how many (0 at the end), or -1 with errno set.
// A named pipe that nothing has been written to is waited for; `waiting` is called once when
// nothing at all has come for a second, so that the user can be told what fc14 waits for. A
// signal that cuts a wait short ends the read, with -1 and EINTR, once `stopAsked` (when given)
// says so; without it, or while it says no, the read goes on. `stopAsked` is asked with every
// signal held back, and the wait lets them in again at once, so that none comes unseen in between.
long ReadInput(InputFile& input, std::uint8_t* into, std::size_t count,
               const std::function<void()>& waiting,
               const std::function<bool()>& stopAsked = nullptr);

}  // namespace fc14tool
