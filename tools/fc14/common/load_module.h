// Reads a module file and opens it as a tune, naming the reason when it cannot be played.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "input_file.h"
#include "report.h"
#include "tool_tune.h"

namespace fc14tool {

struct LoadedModule {
    TunePtr tune;
    std::uint64_t size;  // bytes in the file
    // The file's bytes, which the tune copied: a second tune of another sound opens from them
    // (OpenInSound), as a pipe cannot be read again.
    std::unique_ptr<std::uint8_t[]> bytes;
};

// How a message names the input `path`: "standard input" for "-", the path for the rest.
std::string InputName(const std::string& path);

// Loads the module at `path` ("-": standard input) and opens it, or says in `error`, in one
// sentence that names the input, why it cannot be played. Regular files and pipes are read (a
// pipe to its end); anything else is refused unread, and so is a module larger than
// ZANTOR_MODULE_SIZE_LIMIT: a file by its size, a pipe once it has brought one byte more. The
// first bytes are looked at before the rest is read, so that a large file that is no module is
// refused at once. A named pipe that
// nothing is written to is waited for, and `say` tells the user so after a second. The tune
// renders the sound `format` describes (null: the exact sound; the format must be in range). Sets
// `notAModule`, when given, to whether the input was read and is no module at all (empty, or
// without the mark every module begins with), as a batch skips such files in a folder.
std::optional<LoadedModule> LoadModule(const std::string& path, std::string& error,
                                       const std::function<void(const std::string&)>& say = Say,
                                       const zantor_output_format* format = nullptr,
                                       bool* notAModule = nullptr);

// LoadModule in two steps, for a caller that opens the input on one thread and reads it on
// another: OpenModuleInput opens `path` as LoadModule does and never waits (a named pipe is opened
// without waiting for its writer); it returns false, with `error` set as LoadModule sets it, for
// an input that cannot be opened or is no regular file or pipe. LoadOpenedModule then reads
// `input`, opened so from `path`, as LoadModule reads it.
bool OpenModuleInput(const std::string& path, InputFile& input, std::string& error);
std::optional<LoadedModule> LoadOpenedModule(const std::string& path, InputFile& input,
                                             std::string& error,
                                             const std::function<void(const std::string&)>& say,
                                             const zantor_output_format* format,
                                             bool* notAModule = nullptr);

// A second tune of the loaded module, rendering the sound `format` describes (in range); null
// when there is no memory for it.
TunePtr OpenInSound(const LoadedModule& module, const zantor_output_format& format);

// The one line that tells a user that the module at `path` breaks limits of the format, and
// where to read which; nothing for a well-formed module.
std::string DamageNotice(const std::string& path, zantor_tune* tune);

}  // namespace fc14tool
