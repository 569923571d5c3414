// The player's loop: keeps a short queue ahead of the device so that keys act at once, takes
// the keys, redraws the status, and moves through the files.
#include "play_files.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "load_module.h"
#include "play_device.h"
#include "printable.h"
#include "report.h"
#include "status_display.h"
#include "terminal.h"

namespace fc14tool {

namespace {

using Clock = std::chrono::steady_clock;

// A quarter of a second ahead of the device: enough for a busy machine, short enough that a
// key is heard at once. Counted in frames of the tune's sound, as are the seek's ten seconds.
constexpr std::uint64_t kQueueAheadDivisor = 4;
constexpr std::size_t kQueuePiece = 1024;  // frames
constexpr std::uint64_t kSeekSeconds = 10;
constexpr int kKeyWaitMilliseconds = 10;
constexpr auto kRedrawInterval = std::chrono::milliseconds(125);
// Two device buffers: the one being played and the one SDL may hold ready behind it.
constexpr auto kDeviceDrainTime =
    std::chrono::milliseconds(2 * 1000 * kDeviceBufferSamples / kSampleRate + 1);
constexpr int kInterruptedStatus = 130;

volatile std::sig_atomic_t interrupted = 0;  // Ctrl-C
volatile std::sig_atomic_t terminated = 0;   // asked to end by the system

void OnInterrupt(int) {
    interrupted = 1;
}

void OnTerminate(int) {
    terminated = 1;
}

// Without SA_RESTART, so that a signal cuts the wait for keys short.
void Catch(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

enum class Outcome { ended, next, previous, quit, interrupted };

struct Screen {
    bool block;  // the status block on a terminal
    bool lines;  // one line per file, for a pipe or a file
};

struct NowPlaying {
    zantor_tune* tune;
    std::uint32_t rate;      // frames a second of the tune's sound
    std::uint32_t channels;  // samples a frame
    std::uint64_t length;    // samples in all, or ZANTOR_ENDLESS
    std::uint64_t passSamples;
    std::uint64_t streamStart;  // where the device's stream began, after the last seek
    bool paused;
    std::uint8_t& mutedVoices;  // kept from file to file
};

// The samples the device has taken from the queue, counted from the start of the tune.
std::uint64_t Taken(const NowPlaying& now) {
    return zantor_position(now.tune) - PlayDeviceQueued();
}

// What the listener hears now: the device plays its buffer after taking it.
std::uint64_t Heard(const NowPlaying& now) {
    const std::uint64_t taken = Taken(now);
    return std::max(now.streamStart, taken - std::min<std::uint64_t>(taken, kDeviceBufferSamples));
}

void TopUpQueue(const NowPlaying& now) {
    static std::array<std::int16_t, 2 * kQueuePiece> piece;  // room for stereo
    while (PlayDeviceQueued() < now.rate / kQueueAheadDivisor) {
        std::size_t count = 0;
        zantor_render(now.tune, piece.data(), kQueuePiece, &count);
        if (count == 0) {
            return;
        }
        PlayDeviceQueue(std::span<const std::int16_t>(piece.data(), count * now.channels));
    }
}

// Goes on from `position` in the same tune, with the device held and its queue dropped: the new
// stream is queued before the device may take from the queue again.
void GoOnFrom(const NowPlaying& now, std::uint64_t position) {
    zantor_seek(now.tune, position);
    TopUpQueue(now);
}

// Frames of the tune's sound as samples of the exact sound, in which the tool shows times.
std::uint64_t AsExactSamples(const NowPlaying& now, std::uint64_t frames) {
    return frames / now.rate * kSampleRate + frames % now.rate * kSampleRate / now.rate;
}

PlayerStatus StatusOf(const NowPlaying& now, const Request& request, std::size_t index) {
    const std::uint64_t heard = Heard(now);
    PlayerStatus status{.name = std::filesystem::path(request.inputs[index]).filename().string(),
                        .fileNumber = index + 1,
                        .fileCount = request.inputs.size(),
                        .heard = AsExactSamples(now, heard),
                        .passSamples = AsExactSamples(now, now.passSamples),
                        .loops = request.samples ? 1 : request.loops,
                        .paused = now.paused,
                        .mutedVoices = now.mutedVoices,
                        .tick = {}};
    zantor_tick_view_at(now.tune, heard, &status.tick);
    return status;
}

// Acts on one key; returns the outcome it brings about, if it ends the tune.
std::optional<Outcome> HandleKey(PlayerKey key, NowPlaying& now) {
    switch (key) {
        case PlayerKey::pause:
            now.paused = !now.paused;
            PlayDevicePause(now.paused);
            return std::nullopt;
        case PlayerKey::next:
            PlayDeviceDrop();
            return Outcome::next;
        case PlayerKey::previous:
            PlayDeviceDrop();
            return Outcome::previous;
        case PlayerKey::quit:
            PlayDeviceDrop();
            return Outcome::quit;
        case PlayerKey::forward:
        case PlayerKey::back: {
            const PlayDeviceHold hold;
            const std::uint64_t taken = zantor_position(now.tune) - PlayDeviceDrop();
            const std::uint64_t step = kSeekSeconds * now.rate;
            const std::uint64_t target =
                key == PlayerKey::forward ? taken + step : taken - std::min(taken, step);
            if (target >= now.length) {
                return Outcome::next;
            }
            GoOnFrom(now, target);
            now.streamStart = target;
            return std::nullopt;
        }
        default: {
            // The queue is dropped before the mute changes, so that what the device has taken
            // is all the old mutes ever govern.
            const auto voice = static_cast<int>(key) - static_cast<int>(PlayerKey::mute1);
            const PlayDeviceHold hold;
            const std::uint64_t taken = zantor_position(now.tune) - PlayDeviceDrop();
            now.mutedVoices = static_cast<std::uint8_t>(now.mutedVoices ^ (1u << voice));
            zantor_set_mutes(now.tune, now.mutedVoices);
            GoOnFrom(now, taken);
            return std::nullopt;
        }
    }
}

Outcome PlayTune(zantor_tune* tune, const Request& request, std::size_t index, const Screen& screen,
                 std::uint8_t& mutedVoices) {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    NowPlaying now{.tune = tune,
                   .rate = rate,
                   .channels = channels,
                   .length = 0,
                   .passSamples = PassLength(tune, 1).samples,
                   .streamStart = 0,
                   .paused = false,
                   .mutedVoices = mutedVoices};
    // One pass is the usual request; measuring it once is enough.
    const bool onePass = !request.samples && request.loops == 1;
    now.length = onePass ? now.passSamples : RequestedSamples(request, tune);
    zantor_set_length(tune, now.length, request.fadeSamples);
    zantor_set_mutes(tune, mutedVoices);
    if (screen.lines) {
        std::printf("playing %s (%zu of %zu), one pass %s\n",
                    Printable(InputName(request.inputs[index])).c_str(), index + 1,
                    request.inputs.size(), Minutes(AsExactSamples(now, now.passSamples)).c_str());
        std::fflush(stdout);
    }
    PlayDevicePause(false);
    std::optional<Clock::time_point> drained;
    Clock::time_point nextDraw = Clock::now();
    for (;;) {
        if (interrupted != 0) {
            PlayDeviceDrop();
            return Outcome::interrupted;
        }
        if (terminated != 0) {
            PlayDeviceDrop();
            return Outcome::quit;
        }
        TopUpQueue(now);
        const Clock::time_point time = Clock::now();
        if (!now.paused && zantor_position(tune) >= now.length && PlayDeviceQueued() == 0) {
            if (!drained) {
                drained = time + kDeviceDrainTime;
            } else if (time >= *drained) {
                return Outcome::ended;
            }
        }
        if (screen.block && time >= nextDraw) {
            StatusDraw(StatusOf(now, request, index), TerminalWidth());
            nextDraw = time + kRedrawInterval;
        }
        for (const PlayerKey key : TerminalReadKeys(kKeyWaitMilliseconds)) {
            if (const std::optional<Outcome> outcome = HandleKey(key, now)) {
                return *outcome;
            }
            nextDraw = Clock::now();
        }
    }
}

void Report(const std::string& message, const Screen& screen) {
    if (screen.block) {
        StatusClear();
    }
    Say(message);
}

}  // namespace

int PlayFiles(const Request& request) {
    // fc14 takes its own signals: Ctrl-C has to give the terminal back before the end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string error;
    const zantor_output_format format = OutputFormatOf(request);
    if (PlayDeviceOpen(format.rate, format.channels, error) == 0) {
        std::fprintf(stderr,
                     "fc14: no sound device could be opened (%s); `fc14 render FILE -o FILE.wav` "
                     "writes the sound to a file instead\n",
                     error.c_str());
        return 1;
    }
    interrupted = 0;
    terminated = 0;
    Catch(SIGINT, OnInterrupt);
    Catch(SIGTERM, OnTerminate);
    Catch(SIGHUP, OnTerminate);
    const bool onTerminal = !request.quiet && isatty(STDOUT_FILENO) != 0;
    const Screen screen{.block = onTerminal, .lines = !request.quiet && !onTerminal};
    TerminalKeysStart();
    std::uint8_t mutedVoices = request.mutedVoices;

    const std::size_t count = request.inputs.size();
    std::vector<bool> reported(count, false);
    bool anyFailed = false;
    bool wasInterrupted = false;
    std::size_t index = 0;
    bool goingBack = false;  // a file that cannot be played is passed in the direction of travel
    while (index < count) {
        const std::optional<LoadedModule> module = LoadModule(
            request.inputs[index], error, [&](const std::string& note) { Report(note, screen); },
            &format);
        Outcome outcome = goingBack && index > 0 ? Outcome::previous : Outcome::next;
        if (!module) {
            anyFailed = true;
            if (!reported[index]) {
                Report(error, screen);
                reported[index] = true;
            }
        } else {
            if (const std::string damage = DamageNotice(request.inputs[index], module->tune.get());
                !damage.empty() && !reported[index]) {
                Report(damage, screen);
                reported[index] = true;
            }
            outcome = PlayTune(module->tune.get(), request, index, screen, mutedVoices);
        }
        if (outcome == Outcome::quit || outcome == Outcome::interrupted) {
            wasInterrupted = outcome == Outcome::interrupted;
            break;
        }
        goingBack = outcome == Outcome::previous && index > 0;
        if (goingBack) {
            --index;
        } else if (outcome != Outcome::previous) {
            ++index;
        }
    }
    PlayDeviceClose();
    TerminalKeysStop();
    if (screen.block) {
        StatusEnd();
    }
    if (wasInterrupted) {
        return kInterruptedStatus;
    }
    return anyFailed ? 1 : 0;
}

}  // namespace fc14tool
