// Where a render's bytes go: standard output, a device or a pipe written in place, or a regular
// file written with no name, or under a name of its own, and put in the target's place only once
// it is complete.
#pragma once

#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>

namespace fc14tool {

struct OutputFile {
    std::FILE* stream = nullptr;
    std::string name;       // as the user gave it, "-" for standard output
    std::string temporary;  // the file being written, when it is to replace `replaced`
    std::string replaced;   // the regular file it replaces, any symbolic links followed
    // Where the system writes the file with no name until it is complete: the platform's own
    // descriptor of it, which takes the name of `replaced` on commit; -1 for none.
    int unnamed = -1;
    // Where the platform notes the temporary file for removal on a signal.
    std::size_t pendingSlot = std::numeric_limits<std::size_t>::max();
};

// Opens `name` ("-": standard output) to take the render of the module read from `input`.
// Refuses the input file itself under any of its names, and a terminal as standard output.
// Returns true, or false with `error` set to one sentence naming the output and the reason;
// nothing has been written then. Outputs may be open on several threads at once: Ctrl-C or a
// request to end removes the temporary files of them all.
bool OpenOutput(const std::string& name, const std::string& input, OutputFile& output,
                std::string& error);

// Finishes an opened output: flushes and closes it, and puts a temporary file in the target's
// place. Returns true, or false with `error` set when a write, the close or the replace failed;
// a temporary file is removed then, so that the target stays as it was.
bool CommitOutput(OutputFile& output, std::string& error);

// Readies the outputs of a batch before its threads start: from now on Ctrl-C or a request to
// end removes the temporary files of every thread and ends the program (on POSIX systems a
// thread of its own waits for them), before the first file as during the batch; and the mode
// new files take is read, which cannot be read safely while other threads make files.
void PrepareOutputs();

// Makes the text the program writes to standard error when a signal ends it, such as the escape
// that clears a progress line and how far a batch came: it writes at most `room` bytes into
// `text` and returns how many. It is called where the signal is handled, so it must be
// async-signal-safe, reading nothing but lock-free atomics.
using SignalNote = std::size_t (*)(char* text, std::size_t room);
inline constexpr std::size_t kSignalNoteRoom = 256;

// Sets the note (null: none) a signal's end writes.
void WriteOnSignal(SignalNote note);

// Gives up an opened output whose contents went wrong: closes it and removes a temporary file, so
// that the target stays as it was.
void AbandonOutput(OutputFile& output);

}  // namespace fc14tool
