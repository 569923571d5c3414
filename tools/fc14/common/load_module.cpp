// The checks that tell a user why a file does not play, in the order a user would look.
#include "load_module.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "input_file.h"
#include "replay/module_format.h"
#include "replay/module_size_limit.h"

namespace fc14tool {

namespace {

constexpr std::size_t kHeadSize = std::size(zantor::fc14::kModuleMagic);
// One byte past the largest module: the read that brings it tells a module too large.
constexpr std::size_t kMostHeld = std::size_t{ZANTOR_MODULE_SIZE_LIMIT} + 1;

// The bytes read so far, in one block.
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

// Reads until the input ends or the block is full; errno tells why a read failed.
ReadResult ReadUntilFull(InputFile& input, Bytes& bytes, const std::function<void()>& waiting) {
    while (bytes.size < bytes.capacity) {
        const long got =
            ReadInput(input, bytes.data.get() + bytes.size, bytes.capacity - bytes.size, waiting);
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

// Reads the rest of a module whose first bytes are held, up to one byte past the largest one. A
// regular file gets a block one byte larger than the file, so that the read which finds the end
// needs no larger one; a pipe, or a file that grew, gets the largest block at once, whose pages
// the system gives only as bytes fill them, so that what is held is never copied.
ReadResult ReadRest(InputFile& input, Bytes& bytes, const std::function<void()>& waiting) {
    std::size_t capacity = kMostHeld;
    if (input.kind == InputKind::regular && input.size < kMostHeld) {
        capacity = static_cast<std::size_t>(input.size) + 1;
    }
    while (bytes.size == bytes.capacity && bytes.capacity < kMostHeld) {
        if (!Reserve(bytes, std::max(capacity, bytes.capacity + 1))) {
            return ReadResult::outOfMemory;
        }
        capacity = kMostHeld;
        if (const ReadResult read = ReadUntilFull(input, bytes, waiting);
            read != ReadResult::done) {
            return read;
        }
    }
    return ReadResult::done;
}

// Why a module of `size` bytes (more than that, where `more`) is refused as too large.
std::string TooLarge(const std::string& name, std::uint64_t size, bool more) {
    return name + ": too large for a Future Composer 1.4 module (" + (more ? "more than " : "") +
           std::to_string(size) +
           " bytes; a module is at most " ZANTOR_MODULE_SIZE_LIMIT_TEXT ", " +
           std::to_string(ZANTOR_MODULE_SIZE_LIMIT) + " bytes)";
}

}  // namespace

std::string InputName(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

bool OpenModuleInput(const std::string& path, InputFile& input, std::string& error) {
    const std::string cannotRead = "cannot read " + InputName(path) + ": ";
    if (OpenInput(path, input) == 0) {
        error = cannotRead + std::strerror(errno);
        return false;
    }
    if (input.kind == InputKind::directory) {
        error = cannotRead + std::strerror(EISDIR);
        return false;
    }
    if (input.kind == InputKind::other) {
        error = cannotRead + "not a regular file or a pipe";
        return false;
    }
    return true;
}

std::optional<LoadedModule> LoadModule(const std::string& path, std::string& error,
                                       const std::function<void(const std::string&)>& say,
                                       const zantor_output_format* format, bool* notAModule) {
    InputFile input;
    if (!OpenModuleInput(path, input, error)) {
        return std::nullopt;
    }
    return LoadOpenedModule(path, input, error, say, format, notAModule);
}

std::optional<LoadedModule> LoadOpenedModule(const std::string& path, InputFile& input,
                                             std::string& error,
                                             const std::function<void(const std::string&)>& say,
                                             const zantor_output_format* format, bool* notAModule) {
    const std::string name = InputName(path);
    const std::string cannotRead = "cannot read " + name + ": ";
    const auto waiting = [&] { say("waiting for a program to write to " + name); };

    Bytes bytes;
    const ReadResult head =
        Reserve(bytes, kHeadSize) ? ReadUntilFull(input, bytes, waiting) : ReadResult::outOfMemory;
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
    // A file too large is refused by its size, before its bytes are read.
    if (head == ReadResult::done && input.size > ZANTOR_MODULE_SIZE_LIMIT) {
        error = TooLarge(name, input.size, false);
        return std::nullopt;
    }
    const ReadResult rest = head == ReadResult::done ? ReadRest(input, bytes, waiting) : head;
    if (rest == ReadResult::failed) {
        error = cannotRead + std::strerror(errno);
        return std::nullopt;
    }
    if (rest == ReadResult::outOfMemory) {
        error = cannotRead + "the whole file could not be read into memory";
        return std::nullopt;
    }
    if (bytes.size > ZANTOR_MODULE_SIZE_LIMIT) {
        error = TooLarge(name, ZANTOR_MODULE_SIZE_LIMIT, true);
        return std::nullopt;
    }

    zantor_tune* tune = nullptr;
    const zantor_status status = zantor_open_with(bytes.data.get(), bytes.size, format, &tune);
    if (status == ZANTOR_OK) {
        return LoadedModule{TunePtr(tune), bytes.size, std::move(bytes.data)};
    }
    if (status == ZANTOR_ERROR_TOO_SHORT) {
        error = name + ": too short for a Future Composer 1.4 module (" +
                std::to_string(bytes.size) + " bytes; its header and first row need " +
                std::to_string(ZANTOR_MODULE_SMALLEST_SIZE) + ")";
    } else {
        error = name + ": " + zantor_status_message(status);
    }
    return std::nullopt;
}

TunePtr OpenInSound(const LoadedModule& module, const zantor_output_format& format) {
    zantor_tune* tune = nullptr;
    zantor_open_with(module.bytes.get(), module.size, &format, &tune);
    return TunePtr(tune);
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
