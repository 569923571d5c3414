// The checks that tell a user why a file does not play, in the order a user would look.
#include "load_module.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>

#include "input_file.h"
#include "replay/module_format.h"

namespace fc14tool {

namespace {

constexpr std::size_t kHeadSize = std::size(zantor::fc14::kModuleMagic);
constexpr std::size_t kFirstPipeBlock = std::size_t{64} * 1024;

// The bytes read so far, in one block that grows as a pipe brings more.
struct Bytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// Makes room for `capacity` bytes; false when the memory cannot be had.
bool Reserve(Bytes& bytes, std::size_t capacity) {
    std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[capacity]);
    if (!grown) {
        return false;
    }
    if (bytes.size > 0) {
        std::memcpy(grown.get(), bytes.data.get(), bytes.size);
    }
    bytes.data = std::move(grown);
    bytes.capacity = capacity;
    return true;
}

enum class ReadResult { done, failed, outOfMemory };

// Reads until the input ends, or until `limit` bytes are held; errno tells why a read failed.
ReadResult ReadUntil(InputFile& input, Bytes& bytes, std::size_t limit,
                     const std::function<void()>& waiting) {
    while (bytes.size < limit) {
        if (bytes.size == bytes.capacity) {
            // More than was foreseen: a pipe, or a file that grew. The block doubles.
            const std::size_t most = std::numeric_limits<std::size_t>::max();
            if (bytes.capacity > most / 2 ||
                !Reserve(bytes, std::max(kFirstPipeBlock, 2 * bytes.capacity))) {
                return ReadResult::outOfMemory;
            }
        }
        const long got = ReadInput(input, bytes.data.get() + bytes.size,
                                   std::min(limit, bytes.capacity) - bytes.size, waiting);
        if (got < 0) {
            return ReadResult::failed;
        }
        if (got == 0) {
            return ReadResult::done;
        }
        bytes.size += static_cast<std::size_t>(got);
    }
    return ReadResult::done;
}

}  // namespace

std::string InputName(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

std::optional<LoadedModule> LoadModule(const std::string& path, std::string& error,
                                       const std::function<void(const std::string&)>& say,
                                       const zantor_output_format* format, bool* notAModule) {
    const std::string name = InputName(path);
    const std::string cannotRead = "cannot read " + name + ": ";
    InputFile input;
    if (OpenInput(path, input) == 0) {
        error = cannotRead + std::strerror(errno);
        return std::nullopt;
    }
    if (input.kind == InputKind::directory) {
        error = cannotRead + std::strerror(EISDIR);
        return std::nullopt;
    }
    if (input.kind == InputKind::other) {
        error = cannotRead + "not a regular file or a pipe";
        return std::nullopt;
    }
    const auto waiting = [&] { say("waiting for a program to write to " + name); };

    Bytes bytes;
    const ReadResult head = Reserve(bytes, kHeadSize) ? ReadUntil(input, bytes, kHeadSize, waiting)
                                                      : ReadResult::outOfMemory;
    if (notAModule != nullptr) {
        *notAModule = head == ReadResult::done &&
                      (bytes.size == 0 || !zantor::fc14::HasMagic({bytes.data.get(), bytes.size}, 0,
                                                                  zantor::fc14::kModuleMagic));
    }
    if (head == ReadResult::done && bytes.size == 0) {
        error = name + ": " + zantor_status_message(ZANTOR_ERROR_EMPTY);
        return std::nullopt;
    }
    if (head == ReadResult::done &&
        !zantor::fc14::HasMagic({bytes.data.get(), bytes.size}, 0, zantor::fc14::kModuleMagic)) {
        error = name + ": " + zantor_status_message(ZANTOR_ERROR_NOT_A_MODULE);
        return std::nullopt;
    }
    ReadResult rest = head;
    if (head == ReadResult::done) {
        // A regular file gets its whole block at once, one byte larger than the file, so that
        // the read which finds the end needs no larger one.
        const bool sized = input.size > kHeadSize;
        rest = sized && (input.size >= std::numeric_limits<std::size_t>::max() ||
                         !Reserve(bytes, static_cast<std::size_t>(input.size) + 1))
                   ? ReadResult::outOfMemory
                   : ReadUntil(input, bytes, std::numeric_limits<std::size_t>::max(), waiting);
    }
    if (rest == ReadResult::failed) {
        error = cannotRead + std::strerror(errno);
        return std::nullopt;
    }
    if (rest == ReadResult::outOfMemory) {
        error = cannotRead + "the whole file could not be read into memory";
        return std::nullopt;
    }

    zantor_tune* tune = nullptr;
    const zantor_status status = zantor_open_with(bytes.data.get(), bytes.size, format, &tune);
    if (status == ZANTOR_OK) {
        return LoadedModule{TunePtr(tune), bytes.size};
    }
    if (status == ZANTOR_ERROR_TOO_SHORT) {
        error = name + ": too short for a Future Composer 1.4 module (" +
                std::to_string(bytes.size) + " bytes; its header and first row need 193)";
    } else {
        error = name + ": " + zantor_status_message(status);
    }
    return std::nullopt;
}

std::string DamageNotice(const std::string& path, zantor_tune* tune) {
    std::size_t broken = 0;
    if (zantor_limit_count(tune, &broken) != ZANTOR_OK || broken == 0) {
        return {};
    }
    return InputName(path) + " is damaged: " + std::to_string(broken) +
           (broken == 1 ? " limit" : " limits") + " broken, see fc14 info " + path;
}

}  // namespace fc14tool
