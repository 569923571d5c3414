// Runs one job per file of a batch on several threads, and tells the user how it goes: a progress
// line on a terminal (files done of all, the files at work, the time taken and the time left),
// plain lines elsewhere, one line for each file that fails or is skipped, and a summary that
// counts the outputs kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "batch_inputs.h"

namespace fc14tool {

enum class BatchOutcome {
    done,
    kept,  // its output is there already and stays: counted, and named with `verbose` only
    skipped,
    failed,
};

struct BatchResult {
    BatchOutcome outcome = BatchOutcome::failed;
    std::string line;           // what was done (plain lines), or why it was skipped or failed
    std::uint64_t samples = 0;  // the length of sound it holds, in samples of the exact rate
};

// Prints a line for the user above the progress line; callable from any thread.
using BatchSay = std::function<void(const std::string&)>;

struct BatchSettings {
    unsigned jobs = 1;              // files at work at once
    bool quiet = false;             // only the failures are told
    bool verbose = false;           // each file whose output is kept is named too
    std::string doneWord = "done";  // the summary's word for the files done: "written", ...
    // The job of the file files[index]; runs on any thread.
    std::function<BatchResult(std::size_t index, const BatchSay&)> job;
    // Called holding the batch's lock for each file in the order of the files, once it and every
    // file before it are finished; what it writes to standard output stands above the progress
    // line. It tells each file, so that no plain line is said for one done. Null: nothing is
    // called.
    std::function<void(std::size_t index)> inOrder;
};

// Runs settings.job on every file, at most settings.jobs at once. Returns the exit status: 1 when
// a file failed, 0 when every one was done, kept or skipped. Ctrl-C ends the program at once,
// through the handler that removes the temporary files, its progress line cleared and (unless
// quiet) one line on how far it came: "stopped: 3 written, 40 not started".
int RunBatch(const std::vector<BatchInput>& files, const BatchSettings& settings);

}  // namespace fc14tool
