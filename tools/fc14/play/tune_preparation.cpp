// A thread for each file being prepared: it loads the module, measures what the status block
// and the length need, and hands the tune and its messages over under a lock.
#include "tune_preparation.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "command_line.h"
#include "load_module.h"
#include "stop_signals.h"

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
                          const TuneSettings& settings) {
    std::string error;
    std::optional<LoadedModule> module = LoadOpenedModule(
        path, input, error,
        [&preparation](const std::string& note) {
            const std::lock_guard<std::mutex> hold(preparation.lock);
            preparation.notes.push_back(note);
        },
        &settings.sound);
    if (!module) {
        return {nullptr, error};
    }
    zantor_tune* tune = module->tune.get();
    const std::uint64_t firstPass = PassLength(tune, 1).samples;
    // One pass is the usual request, and measuring it once is enough.
    const std::uint64_t length = !settings.samples && settings.loops == 1
                                     ? firstPass
                                     : RequestedSamples(settings.samples, settings.loops, tune);
    // The passes after the first lack the ticks before its first row; the status block counts
    // passes by the second one's length.
    std::uint64_t laterPasses = firstPass;
    if (length > firstPass) {
        const zantor_pass_length two = PassLength(tune, 2);
        if (two.complete != 0 && two.samples > firstPass) {
            laterPasses = two.samples - firstPass;
        }
    }
    zantor_set_length(tune, length, settings.fadeSamples);
    std::string damage = DamageNotice(path, tune);
    return {std::make_shared<PlayingTune>(PlayingTune{.index = preparation.index,
                                                      .tune = std::move(module->tune),
                                                      .length = length,
                                                      .firstPass = firstPass,
                                                      .laterPasses = laterPasses,
                                                      .damage = std::move(damage)}),
            {}};
}

}  // namespace

std::shared_ptr<Preparation> PrepareTune(const std::string& path, std::size_t index,
                                         const TuneSettings& settings) {
    auto preparation = std::make_shared<Preparation>();
    preparation->index = index;
    // Opened here, which never waits: a file that is not there fails at once, so that a list of
    // many missing names is gone through at the pace of failed opens, not of threads.
    auto input = std::make_shared<InputFile>();
    std::string error;
    if (!OpenModuleInput(path, *input, error)) {
        preparation->result = {nullptr, error};
        preparation->done = true;
        return preparation;
    }
    // The thread has its own copy of the settings: it may outlive the player's loop.
    auto work = [preparation, path, settings, input] {
        PreparationResult result = Prepare(*preparation, path, *input, settings);
        const std::lock_guard<std::mutex> hold(preparation->lock);
        preparation->result = std::move(result);
        preparation->done = true;
    };
    try {
        // Detached: a signal may end the program while a load still waits, and nothing the
        // thread touches outlives the preparation it shares.
        StartWithoutStopSignals(work).detach();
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
