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

// Minutes takes a length in samples, so the seconds are turned into samples at kSampleRate to
// print clock time in the same form as sound lengths. Parts of a second are dropped by the cast:
// 59.9 seconds count as 59.
std::string Elapsed(Clock::duration duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return Minutes(static_cast<std::uint64_t>(seconds) * kSampleRate);
}

// The shared state of a running batch; read and changed under the batch lock.
struct Progress {
    // Borrowed from the caller of RunBatch, which returns only after the threads have ended.
    const std::vector<BatchInput>* files = nullptr;
    unsigned columns = 0;  // of the terminal; 0 when standard error is none
    bool quiet = false;
    Clock::time_point start = Clock::now();
    std::vector<std::string> atWork;  // the file each thread is on, "" for none
    // The sum of done, skipped and failed; Finish raises it once per file, along with one of the
    // three.
    std::size_t finished = 0;
    std::size_t done = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
    std::uint64_t samples = 0;
    // True while a progress line stands on the terminal, so that ClearLine writes its escape
    // sequence only when there is something to wipe.
    bool lineShown = false;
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

// Call this holding the batch lock: it changes the counters and writes to the terminal.
void Finish(Progress& progress, const BatchResult& result) {
    ++progress.finished;
    progress.samples += result.samples;
    switch (result.outcome) {
        case BatchOutcome::done:
            ++progress.done;
            // On a terminal the count in the progress line tells of a finished file, so the plain
            // line is for output without one.
            if (!DrawsLine(progress) && !progress.quiet) {
                Say(std::to_string(progress.finished) + "/" +
                    std::to_string(progress.files->size()) + " " + result.line);
            }
            break;
        case BatchOutcome::skipped:
            ++progress.skipped;
            if (!progress.quiet) {
                SayAbove(progress, result.line);
            }
            break;
        // A failure is told even when quiet, unlike the other two outcomes.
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
    progress.quiet = settings.quiet;
    progress.columns = StandardErrorColumns();
    // No more threads than files, and at least one: 8 jobs for 3 files give 3 threads, and an
    // empty batch gives 1 that finds nothing to do. The inner max keeps the upper bound of clamp
    // from falling below its lower one.
    const unsigned threads = static_cast<unsigned>(
        std::clamp<std::size_t>(settings.jobs, 1, std::max<std::size_t>(files.size(), 1)));
    // Sized before the threads start and not resized after, as each thread writes to the entry of
    // its own seat.
    progress.atWork.assign(threads, "");
    PrepareOutputs();
    if (DrawsLine(progress)) {
        WriteOnSignal(kClearLine);
    }
    WithBatchLock([&] { DrawLine(progress); });  // before the threads: 0 of all files
    std::atomic<std::size_t> next = 0;
    std::atomic<unsigned> seats = 0;
    // Each thread runs this once. It holds references to the locals here, which outlive it because
    // RunOnThreads returns only when every thread has.
    const auto work = [&] {
        const unsigned seat = seats++;
        const BatchSay say = [&](const std::string& line) {
            if (!progress.quiet) {
                WithBatchLock([&] { SayAbove(progress, line); });
            }
        };
        // The atomic increment hands each index to one thread. A thread stops at the first index
        // past the end, so with 3 files and 2 threads the counter ends at 5.
        for (std::size_t i = next++; i < files.size(); i = next++) {
            WithBatchLock([&] {
                progress.atWork[seat] = files[i].relative;
                DrawLine(progress);
            });
            // Runs without the batch lock, so that files are worked on side by side and the job
            // can call say, which takes the lock itself.
            const BatchResult result = settings.job(i, say);
            WithBatchLock([&] {
                progress.atWork[seat].clear();
                Finish(progress, result);
            });
        }
    };
    // The tick redraws the line so that its times move on while no file starts or finishes.
    RunOnThreads(threads, work, [&] { WithBatchLock([&] { DrawLine(progress); }); });
    // The threads have ended, so the lock is no longer needed from here on.
    ClearLine(progress);
    WriteOnSignal(nullptr);
    if (!progress.quiet) {
        Say(std::to_string(progress.done) + " " + settings.doneWord + ", " +
            std::to_string(progress.skipped) + " skipped, " + std::to_string(progress.failed) +
            " failed; " + Minutes(progress.samples) + " of sound, in " +
            Elapsed(Clock::now() - progress.start));
    }
    return progress.failed > 0 ? 1 : 0;
}

}  // namespace fc14tool
