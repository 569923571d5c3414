// Where a render's bytes go: standard output, a device or a pipe written in place, or a regular
// file written under a name of its own and put in the target's place only once it is complete.
#pragma once

#include <cstdio>
#include <string>

namespace fc14tool {

struct OutputFile {
    std::FILE* stream = nullptr;
    std::string name;       // as the user gave it, "-" for standard output
    std::string temporary;  // the file being written, when it is to replace `replaced`
    std::string replaced;   // the regular file it replaces, any symbolic links followed
};

// Opens `name` ("-": standard output) to take the render of the module read from `input`.
// Refuses the input file itself under any of its names, and a terminal as standard output.
// Returns true, or false with `error` set to one sentence naming the output and the reason;
// nothing has been written then. Single-threaded, as the whole tool is.
bool OpenOutput(const std::string& name, const std::string& input, OutputFile& output,
                std::string& error);

// Finishes an opened output: flushes and closes it, and puts a temporary file in the target's
// place. Returns true, or false with `error` set when a write, the close or the replace failed;
// a temporary file is removed then, so that the target stays as it was.
bool CommitOutput(OutputFile& output, std::string& error);

// Gives up an opened output whose contents went wrong: closes it and removes a temporary file, so
// that the target stays as it was.
void AbandonOutput(OutputFile& output);

}  // namespace fc14tool
