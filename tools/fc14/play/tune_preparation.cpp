// A thread for each file being prepared: it loads the module, measures what the status block
// and the length need, and hands the tune and its messages over under a lock.
#include "tune_preparation.h"

#include <pthread.h>

#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "load_module.h"

namespace fc14tool {

struct Preparation {
    std::size_t index;
    std::mutex lock;
    bool done = false;               // guarded by lock
    bool taken = false;              // guarded by lock
    PreparationResult result;        // guarded by lock
    std::vector<std::string> notes;  // guarded by lock
};

namespace {

PreparationResult Prepare(Preparation& preparation, const std::string& path, InputFile& input,
                          const Request& lengths) {
    std::string error;
    const zantor_output_format sound = OutputFormatOf(lengths);
    std::optional<LoadedModule> module = LoadOpenedModule(
        path, input, error,
        [&preparation](const std::string& note) {
            const std::lock_guard<std::mutex> hold(preparation.lock);
            preparation.notes.push_back(note);
        },
        &sound);
    if (!module) {
        return {nullptr, error};
    }
    zantor_tune* tune = module->tune.get();
    const std::uint64_t firstPass = PassLength(tune, 1).samples;
    // One pass is the usual request, and measuring it once is enough.
    const std::uint64_t length =
        !lengths.samples && lengths.loops == 1 ? firstPass : RequestedSamples(lengths, tune);
    // The passes after the first lack the ticks before its first row; the status block counts
    // passes by the second one's length.
    std::uint64_t laterPasses = firstPass;
    if (length > firstPass) {
        const zantor_pass_length two = PassLength(tune, 2);
        if (two.complete != 0 && two.samples > firstPass) {
            laterPasses = two.samples - firstPass;
        }
    }
    zantor_set_length(tune, length, lengths.fadeSamples);
    std::string damage = DamageNotice(path, tune);
    return {std::make_shared<PlayingTune>(PlayingTune{.index = preparation.index,
                                                      .tune = std::move(module->tune),
                                                      .length = length,
                                                      .firstPass = firstPass,
                                                      .laterPasses = laterPasses,
                                                      .damage = std::move(damage)}),
            {}};
}

// The signals that end the player go to its loop's thread, whose wait for keys they cut short.
class StopSignalsBlocked {
  public:
    StopSignalsBlocked() {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&stops, signal);
        }
        pthread_sigmask(SIG_BLOCK, &stops, &saved_);
    }
    ~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

  private:
    sigset_t saved_{};
};

}  // namespace

std::shared_ptr<Preparation> PrepareTune(const std::string& path, std::size_t index,
                                         const Request& request) {
    auto preparation = std::make_shared<Preparation>();
    preparation->index = index;
    // What the thread needs of the request, copied: the lengths and the sound.
    Request lengths;
    lengths.samples = request.samples;
    lengths.loops = request.loops;
    lengths.fadeSamples = request.fadeSamples;
    lengths.hifi = request.hifi;
    lengths.rate = request.rate;
    lengths.channels = request.channels;
    lengths.separation = request.separation;
    lengths.filter = request.filter;
    // Opened here, which never waits: a file that is not there fails at once, so that a list of
    // many missing names is gone through at the pace of failed opens, not of threads.
    auto input = std::make_shared<InputFile>();
    std::string error;
    if (!OpenModuleInput(path, *input, error)) {
        preparation->result = {nullptr, error};
        preparation->done = true;
        return preparation;
    }
    auto work = [preparation, path, lengths, input] {
        PreparationResult result = Prepare(*preparation, path, *input, lengths);
        const std::lock_guard<std::mutex> hold(preparation->lock);
        preparation->result = std::move(result);
        preparation->done = true;
    };
    try {
        // The thread starts with the mask of the thread that makes it. It is detached: a
        // signal may end the program while a load still waits, and nothing the thread touches
        // outlives the preparation it shares.
        const StopSignalsBlocked blocked;
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work();  // no thread to be had: prepare it here and now
    }
    return preparation;
}

std::optional<PreparationResult> PreparationTake(Preparation& preparation) {
    const std::lock_guard<std::mutex> hold(preparation.lock);
    if (!preparation.done || preparation.taken) {
        return std::nullopt;
    }
    preparation.taken = true;
    return std::move(preparation.result);
}

std::vector<std::string> PreparationNotes(Preparation& preparation) {
    const std::lock_guard<std::mutex> hold(preparation.lock);
    return std::exchange(preparation.notes, {});
}

std::size_t PreparationIndex(const Preparation& preparation) {
    return preparation.index;
}

}  // namespace fc14tool
