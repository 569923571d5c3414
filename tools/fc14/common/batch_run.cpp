// The batch's threads take the next file in turn; everything the user sees is written under the
// batch lock, so that lines from several threads never mix.
#include "batch_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "batch_platform.h"
#include "output_file.h"
#include "printable.h"
#include "program_text.h"
#include "report.h"
#include "tool_tune.h"

namespace fc14tool {

namespace {

using Clock = std::chrono::steady_clock;

// Clears the progress line, as the signal handler does when Ctrl-C ends the batch.
constexpr const char* kClearLine = "\r\033[K";

// What the note of a signal that ends the batch tells: set before the threads start, counted as
// they go, and read by the note alone, in the signal's handler.
struct StopCounts {
    std::atomic<std::size_t> files = 0;
    std::atomic<std::size_t> taken = 0;  // files a thread has taken, and one more for each thread
    std::atomic<std::size_t> done = 0;
    std::atomic<const char*> doneWord = "";
    std::atomic<bool> clearsLine = false;
};
StopCounts stopCounts;
static_assert(std::atomic<std::size_t>::is_always_lock_free, "read in a signal handler");

// Appends `text` to the note, as far as it has room. Async-signal-safe.
void AppendNote(char* note, std::size_t room, std::size_t& length, const char* text) {
    while (*text != '\0' && length < room) {
        note[length++] = *text++;
    }
}

// Appends `value` in decimal digits. Async-signal-safe.
void AppendCount(char* note, std::size_t room, std::size_t& length, std::size_t value) {
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0 && length < room) {
        note[length++] = digits[--count];
    }
}

// "fc14: stopped: 3 written, 40 not started", after the escape that clears the progress line.
// The files at work when the signal came are neither: their outputs are removed.
std::size_t StopNote(char* note, std::size_t room) {
    std::size_t length = 0;
    if (stopCounts.clearsLine) {
        AppendNote(note, room, length, kClearLine);
    }
    const std::size_t files = stopCounts.files;
    AppendNote(note, room, length, "fc14: stopped: ");
    AppendCount(note, room, length, stopCounts.done);
    AppendNote(note, room, length, " ");
    AppendNote(note, room, length, stopCounts.doneWord);
    AppendNote(note, room, length, ", ");
    AppendCount(note, room, length, files - std::min<std::size_t>(stopCounts.taken, files));
    AppendNote(note, room, length, " not started\n");
    return length;
}

// Minutes takes a length in samples, so the seconds are turned into samples at kSampleRate to
// print clock time in the same form as sound lengths. Parts of a second are dropped by the cast:
// 59.9 seconds count as 59.
std::string Elapsed(Clock::duration duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return Minutes(static_cast<std::uint64_t>(seconds) * kSampleRate);
}

// The shared state of a running batch; read and changed under the batch lock.
struct Progress {
    const std::vector<BatchInput>* files = nullptr;
    const BatchSettings* settings = nullptr;
    unsigned columns = 0;  // of the terminal; 0 when standard error is none
    bool quiet = false;
    Clock::time_point start = Clock::now();
    std::vector<std::string> atWork;  // the file each thread is on, "" for none
    std::size_t finished = 0;
    std::size_t done = 0;
    std::size_t kept = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
    std::uint64_t samples = 0;
    bool lineShown = false;
    std::vector<bool> ended;      // for each file: its job has returned
    std::size_t inOrderNext = 0;  // the first file settings->inOrder has not been called for
};

// Quiet turns the line off even on a terminal; Finish also asks this to choose between the line
// and plain lines.
bool DrawsLine(const Progress& progress) {
    return progress.columns > 0 && !progress.quiet;
}

void ClearLine(Progress& progress) {
    if (progress.lineShown) {
        std::fputs(kClearLine, stderr);
        progress.lineShown = false;
    }
}

void DrawLine(Progress& progress) {
    if (!DrawsLine(progress)) {
        return;
    }
    const Clock::duration elapsed = Clock::now() - progress.start;
    std::string text = std::to_string(progress.finished) + "/" +
                       std::to_string(progress.files->size()) + " files  " + Elapsed(elapsed) +
                       " elapsed";
    // With nothing finished there is no pace to reckon from, and the division below would be by
    // zero; with all finished nothing is left.
    if (progress.finished > 0 && progress.finished < progress.files->size()) {
        // The average time per finished file, times the files left: 3 of 12 files done in 30
        // seconds gives 30 * 9 / 3 = 90 seconds. The multiplication comes first so that the
        // division loses little.
        const auto left = elapsed * static_cast<long>(progress.files->size() - progress.finished) /
                          static_cast<long>(progress.finished);
        text += ", about " + Elapsed(left) + " left";
    }
    std::string names;
    for (const std::string& name : progress.atWork) {
        if (!name.empty()) {
            names += (names.empty() ? "  now: " : ", ") + name;
        }
    }
    // A line wider than the terminal would wrap, and the carriage return in kClearLine would then
    // reach only its last row.
    text = FitToWidth(Printable(text + names), static_cast<int>(progress.columns));
    WriteText(stderr, kClearLine + text);
    std::fflush(stderr);
    progress.lineShown = true;
}

// A line above the progress line, which is then drawn again.
void SayAbove(Progress& progress, const std::string& line) {
    ClearLine(progress);
    Say(line);
    DrawLine(progress);
}

// Calls settings->inOrder for the files that are finished and follow on from the last it was
// called for.
void CallInOrder(Progress& progress) {
    while (progress.inOrderNext < progress.ended.size() && progress.ended[progress.inOrderNext]) {
        if (progress.settings->inOrder) {
            ClearLine(progress);
            progress.settings->inOrder(progress.inOrderNext);
            std::fflush(stdout);
        }
        ++progress.inOrderNext;
    }
}

void Finish(Progress& progress, std::size_t index, const BatchResult& result) {
    ++progress.finished;
    progress.samples += result.samples;
    progress.ended[index] = true;
    CallInOrder(progress);
    switch (result.outcome) {
        case BatchOutcome::done:
            ++progress.done;
            stopCounts.done = progress.done;
            if (!DrawsLine(progress) && !progress.quiet && !progress.settings->inOrder) {
                Say(std::to_string(progress.finished) + "/" +
                    std::to_string(progress.files->size()) + " " + result.line);
            }
            break;
        case BatchOutcome::kept:
            ++progress.kept;
            if (progress.settings->verbose) {
                SayAbove(progress, result.line);
            }
            break;
        case BatchOutcome::skipped:
            ++progress.skipped;
            if (!progress.quiet) {
                SayAbove(progress, result.line);
            }
            break;
        case BatchOutcome::failed:
            ++progress.failed;
            SayAbove(progress, result.line);
            break;
    }
    DrawLine(progress);
}

}  // namespace

int RunBatch(const std::vector<BatchInput>& files, const BatchSettings& settings) {
    Progress progress;
    progress.files = &files;
    progress.settings = &settings;
    progress.quiet = settings.quiet;
    progress.ended.assign(files.size(), false);
    progress.columns = StandardErrorColumns();
    const unsigned threads = static_cast<unsigned>(
        std::clamp<std::size_t>(settings.jobs, 1, std::max<std::size_t>(files.size(), 1)));
    progress.atWork.assign(threads, "");
    stopCounts.files = files.size();
    stopCounts.doneWord = settings.doneWord.c_str();
    stopCounts.clearsLine = DrawsLine(progress);
    PrepareOutputs();
    if (!progress.quiet) {
        WriteOnSignal(StopNote);
    }
    WithBatchLock([&] { DrawLine(progress); });  // before the threads: 0 of all files
    std::atomic<std::size_t>& next = stopCounts.taken;
    std::atomic<unsigned> seats = 0;
    const auto work = [&] {
        const unsigned seat = seats++;
        const BatchSay say = [&](const std::string& line) {
            if (!progress.quiet) {
                WithBatchLock([&] { SayAbove(progress, line); });
            }
        };
        for (std::size_t i = next++; i < files.size(); i = next++) {
            WithBatchLock([&] {
                progress.atWork[seat] = files[i].relative;
                DrawLine(progress);
            });
            const BatchResult result = settings.job(i, say);
            WithBatchLock([&] {
                progress.atWork[seat].clear();
                Finish(progress, i, result);
            });
        }
    };
    RunOnThreads(threads, work, [&] { WithBatchLock([&] { DrawLine(progress); }); });
    ClearLine(progress);
    WriteOnSignal(nullptr);
    if (!progress.quiet) {
        std::string summary = std::to_string(progress.done) + " " + settings.doneWord + ", " +
                              std::to_string(progress.skipped) + " skipped, " +
                              std::to_string(progress.failed) + " failed; " +
                              Minutes(progress.samples) + " of sound, in " +
                              Elapsed(Clock::now() - progress.start);
        if (progress.kept > 0) {
            summary += "; " + std::to_string(progress.kept) + " already there, --force replaces " +
                       (progress.kept == 1 ? "it" : "them");
        }
        Say(summary);
    }
    return progress.failed > 0 ? 1 : 0;
}

}  // namespace fc14tool
