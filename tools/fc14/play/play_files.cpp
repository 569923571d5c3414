// The player's loop: one stream to the device, each tune's first samples queued right after the
// last ones of the tune before it, a short queue ahead so that keys act at once; it takes the
// keys, redraws the status of the tune being heard, and moves through the play list.
#include "play_files.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "load_module.h"
#include "output_volume.h"
#include "play_device.h"
#include "play_list.h"
#include "play_stream.h"
#include "printable.h"
#include "report.h"
#include "status_display.h"
#include "stop_signals.h"
#include "suspend_signals.h"
#include "terminal.h"
#include "tune_preparation.h"

namespace fc14tool {

namespace {

using Clock = std::chrono::steady_clock;

// A quarter of a second ahead of the device: enough for a busy machine, short enough that a
// key is heard at once. Everything the player counts is frames of the sound it plays: samples
// of the exact sound, or frames of the hi-fi sound at its rate.
constexpr std::uint64_t kQueueAheadDivisor = 4;
constexpr std::size_t kQueuePiece = 1024;  // frames
constexpr std::uint64_t kSeekSeconds = 10;
constexpr std::uint64_t kLongSeekSeconds = 60;  // the up and down arrows
constexpr std::uint8_t kAllVoices = 0x0F;
constexpr int kKeyWaitMilliseconds = 10;
constexpr auto kRedrawInterval = std::chrono::milliseconds(125);
// Two device buffers: the one being played and the one SDL may hold ready behind it.
std::chrono::milliseconds DeviceDrainTime(std::uint32_t rate) {
    return std::chrono::milliseconds(2 * 1000 * kDeviceBufferSamples / rate + 1);
}

struct Screen {
    bool block;  // the status block on a terminal
    bool lines;  // one line per file, for a pipe or a file
};

struct Player {
    const Request& request;
    const TuneSettings& settings;  // every tune's length and sound
    std::uint32_t rate;            // frames a second of the sound played
    std::uint32_t channels;        // samples a frame
    const std::vector<std::string>& files;
    const std::unordered_map<std::string, std::string>& titles;  // from the lists, by path
    Screen screen;
    PlayStream stream;
    // The tune being queued: the last piece's. Null while the one to follow is awaited.
    std::shared_ptr<PlayingTune> feeding;
    std::optional<std::size_t> awaited;  // the file to queue once it is prepared
    bool goingBack = false;              // a file that cannot be played is passed in this direction
    std::shared_ptr<Preparation> preparation;  // of the file awaited or the one to follow
    std::shared_ptr<PlayingTune> ready;        // prepared and not in the stream
    std::vector<bool> failed;                  // each is reported once
    std::size_t failedCount = 0;               // of them, failed
    std::vector<bool> damageTold;              // the files said to be damaged
    bool anyFailed = false;
    bool started = false;                    // the device runs
    std::vector<std::int16_t> firstSamples;  // the queue before the device starts
    std::uint8_t mutedVoices;
    // The mutes m muted every voice over, which m gives back; none once a voice key changed them.
    std::optional<std::uint8_t> mutesBeforeAll = std::nullopt;
    std::uint32_t volume;
    bool paused = false;
    bool showPatterns = false;  // the pattern view in place of the status block
    // In the background (after bg): the sound goes on, but no key is read and nothing is drawn
    // until the terminal is ours again.
    bool away = false;
    std::optional<PlayState> ended;  // finished or stopped
};

void Report(const std::string& message, const Screen& screen) {
    if (screen.block) {
        StatusClear();
    }
    Say(message);
}

// The name the status block shows: the file's own, without its folder.
std::string ShownName(const std::string& path) {
    return path == "-" ? InputName(path) : std::filesystem::path(path).filename().string();
}

std::optional<std::size_t> After(const Player& player, std::size_t index) {
    if (index + 1 < player.files.size()) {
        return index + 1;
    }
    return player.request.repeat ? std::optional<std::size_t>(0) : std::nullopt;
}

// The file before, or the same one at the start of a list that does not repeat.
std::size_t Before(const Player& player, std::size_t index) {
    if (index > 0) {
        return index - 1;
    }
    return player.request.repeat ? player.files.size() - 1 : 0;
}

std::uint64_t QueuedAhead(const Player& player) {
    return player.started ? PlayDeviceQueued() : player.firstSamples.size() / player.channels;
}

// The stream place of the next sample the device takes.
std::uint64_t Taken(const Player& player) {
    return player.stream.queued - QueuedAhead(player);
}

// The stream place of the sample the listener hears now: the device plays a buffer after taking
// it. Once the play has finished, that of the last sample heard: what the device had taken (a
// tune queued after it and never taken is not heard); none where nothing was.
std::optional<std::uint64_t> HeardSample(const Player& player) {
    const std::uint64_t taken = Taken(player);
    if (player.ended == PlayState::finished) {
        return taken > 0 ? std::optional<std::uint64_t>(taken - 1) : std::nullopt;
    }
    return taken - std::min<std::uint64_t>(taken, kDeviceBufferSamples);
}

// The files of the list that can be played, as far as is known: those that failed are not.
std::size_t PlayableCount(const Player& player) {
    return player.files.size() - player.failedCount;
}

// The number of file `index` among them, from 1.
std::size_t PlayableNumber(const Player& player, std::size_t index) {
    const auto failedBefore = static_cast<std::size_t>(std::count(
        player.failed.begin(), player.failed.begin() + static_cast<std::ptrdiff_t>(index), true));
    return index + 1 - failedBefore;
}

void Prepare(Player& player, std::size_t index) {
    if ((player.ready && player.ready->index == index) ||
        (player.preparation && PreparationIndex(*player.preparation) == index)) {
        return;
    }
    player.preparation = PrepareTune(player.files[index], index, player.settings);
}

enum class Readiness { ready, waiting, failed };

// The result of the preparation of file `index` once it has finished; the file is reported
// once when it cannot be played. Nothing while there is no such preparation or it goes on.
std::optional<Readiness> TakePrepared(Player& player, std::size_t index,
                                      std::shared_ptr<PlayingTune>& tune) {
    if (!player.preparation || PreparationIndex(*player.preparation) != index) {
        return std::nullopt;
    }
    std::optional<PreparationResult> result = PreparationTake(*player.preparation);
    if (!result) {
        return std::nullopt;
    }
    player.preparation.reset();
    if (result->tune) {
        tune = std::move(result->tune);
        return Readiness::ready;
    }
    player.anyFailed = true;
    if (!player.failed[index]) {
        Report(result->error, player.screen);
        player.failed[index] = true;
        ++player.failedCount;
    }
    return Readiness::failed;
}

// The tune of file `index` once it is prepared: the one made ready ahead, the result of its
// preparation, or one still in the stream (the same file again); its preparation is started
// here where there is none of these, and a file that is not there fails at once.
Readiness ReadyTune(Player& player, std::size_t index, std::shared_ptr<PlayingTune>& tune) {
    if (player.ready && player.ready->index == index) {
        tune = std::move(player.ready);
        return Readiness::ready;
    }
    if (const std::optional<Readiness> prepared = TakePrepared(player, index, tune)) {
        return *prepared;
    }
    const auto inStream =
        std::find_if(player.stream.pieces.begin(), player.stream.pieces.end(),
                     [index](const StreamPiece& piece) { return piece.tune->index == index; });
    if (inStream != player.stream.pieces.end()) {
        tune = inStream->tune;
        return Readiness::ready;
    }
    Prepare(player, index);
    return TakePrepared(player, index, tune).value_or(Readiness::waiting);
}

// The file to try after `index` could not be played, in the direction of travel; none when the
// list has ended or no file of it can be played.
std::optional<std::size_t> PastFailed(Player& player, std::size_t index) {
    if (player.failedCount == player.files.size()) {
        return std::nullopt;
    }
    if (player.goingBack && (index > 0 || player.request.repeat)) {
        return Before(player, index);
    }
    player.goingBack = false;
    return After(player, index);
}

void BeginFeeding(Player& player, std::shared_ptr<PlayingTune> tune) {
    zantor_set_mutes(tune->tune.get(), player.mutedVoices);
    if (zantor_position(tune->tune.get()) != 0) {
        zantor_seek(tune->tune.get(), 0);
    }
    // The next file is prepared while this one plays; the same file again (a list of one that
    // repeats) is this tune from its start.
    if (const std::optional<std::size_t> next = After(player, tune->index);
        next && *next != tune->index) {
        Prepare(player, *next);
    }
    StreamBegin(player.stream, tune, 0, true);
    player.feeding = std::move(tune);
    player.awaited.reset();
}

// Renders and queues one piece of the feeding tune; false once it has ended.
bool QueueSome(Player& player) {
    static std::array<std::int16_t, 2 * kQueuePiece> piece;  // room for stereo
    std::size_t count = 0;
    zantor_render(player.feeding->tune.get(), piece.data(), kQueuePiece, &count);
    if (count == 0) {
        return false;
    }
    const std::span<std::int16_t> samples(piece.data(), count * player.channels);
    ScaleToVolume(samples, player.volume);
    if (player.started) {
        PlayDeviceQueue(samples);
    } else {
        player.firstSamples.insert(player.firstSamples.end(), samples.begin(), samples.end());
    }
    StreamQueued(player.stream, count);
    return true;
}

// Fills the queue: the feeding tune, then the one after it from its first sample on.
void Feed(Player& player) {
    while (QueuedAhead(player) < player.rate / kQueueAheadDivisor) {
        if (player.feeding) {
            if (QueueSome(player)) {
                continue;
            }
            player.awaited = After(player, player.feeding->index);
            player.goingBack = false;
            player.feeding.reset();
        }
        if (!player.awaited) {
            return;  // the list has ended
        }
        std::shared_ptr<PlayingTune> tune;
        switch (ReadyTune(player, *player.awaited, tune)) {
            case Readiness::waiting:
                return;
            case Readiness::failed:
                player.awaited = PastFailed(player, *player.awaited);
                if (StopSignalStatus() != 0) {
                    return;  // a long run of files that fail ends on a signal between two
                }
                break;
            case Readiness::ready:
                BeginFeeding(player, std::move(tune));
                break;
        }
    }
}

// Drops what the device has not taken yet; returns the place of the next sample it takes. A
// tune that was queued after the one being taken stays ready for its turn.
std::uint64_t DropQueue(Player& player) {
    std::uint64_t dropped = player.firstSamples.size() / player.channels;
    if (player.started) {
        dropped = PlayDeviceDrop();
    }
    player.firstSamples.clear();
    const StreamPiece* taken = StreamPieceAt(player.stream, player.stream.queued - dropped);
    if (taken && !player.stream.pieces.empty() && player.stream.pieces.back().tune != taken->tune) {
        player.ready = player.stream.pieces.back().tune;
    }
    StreamDropped(player.stream, dropped);
    return player.stream.queued;
}

// Goes to the file `index`, or ends the play where there is none.
void GoTo(Player& player, std::optional<std::size_t> index, bool back) {
    DropQueue(player);
    player.feeding.reset();
    player.awaited = index;
    player.goingBack = back;
    if (!index) {
        player.ended = PlayState::finished;
    }
}

// The file the keys n and p move from: the one awaited, or the one the device takes from.
std::optional<std::size_t> CurrentFile(const Player& player) {
    if (player.awaited) {
        return player.awaited;
    }
    const StreamPiece* piece = StreamPieceAt(player.stream, Taken(player));
    return piece ? std::optional<std::size_t>(piece->tune->index) : std::nullopt;
}

// The stream goes on from `place` in the tune the device takes from, with the mutes of now; the
// samples queued after the taken ones are dropped first, so that what the device has taken is
// all the old settings ever govern.
void GoOnFrom(Player& player, const std::shared_ptr<PlayingTune>& tune, std::uint64_t place) {
    zantor_set_mutes(tune->tune.get(), player.mutedVoices);
    zantor_seek(tune->tune.get(), place);
    StreamBegin(player.stream, tune, place, false);
    player.feeding = tune;
    player.awaited.reset();
}

void HandleKey(Player& player, PlayerKey key) {
    if (key == PlayerKey::quit) {
        DropQueue(player);
        player.ended = PlayState::stopped;
        return;
    }
    if (key == PlayerKey::view) {
        player.showPatterns = !player.showPatterns;
        return;
    }
    if (key == PlayerKey::pause) {
        if (player.started) {
            player.paused = !player.paused;
            PlayDevicePause(player.paused);
        }
        return;
    }
    if (key == PlayerKey::louder || key == PlayerKey::quieter) {
        player.volume = key == PlayerKey::louder
                            ? std::min(player.volume + kVolumeStep, kFullVolume)
                            : player.volume - std::min(player.volume, kVolumeStep);
    } else if (key >= PlayerKey::mute1 && key <= PlayerKey::mute4) {
        const auto voice = static_cast<int>(key) - static_cast<int>(PlayerKey::mute1);
        player.mutedVoices = static_cast<std::uint8_t>(player.mutedVoices ^ (1u << voice));
        player.mutesBeforeAll.reset();
    } else if (key == PlayerKey::muteAll) {
        if (player.mutedVoices == kAllVoices) {
            player.mutedVoices = player.mutesBeforeAll.value_or(0);
            player.mutesBeforeAll.reset();
        } else {
            player.mutesBeforeAll = player.mutedVoices;
            player.mutedVoices = kAllVoices;
        }
    }
    std::optional<PlayDeviceHold> hold;
    if (player.started) {
        hold.emplace();  // the device waits for what follows instead of playing silence
    }
    if (key == PlayerKey::next || key == PlayerKey::previous) {
        if (const std::optional<std::size_t> current = CurrentFile(player)) {
            const bool back = key == PlayerKey::previous;
            GoTo(player, back ? Before(player, *current) : After(player, *current), back);
        }
    } else if (player.feeding || QueuedAhead(player) > 0) {
        // A seek, a mute or a volume step acts on the tune the device takes from. Where nothing
        // is left to take of it (after n or p) a mute or a volume step waits for the next tune.
        const std::uint64_t taken = DropQueue(player);
        const StreamPiece* piece = StreamPieceAt(player.stream, taken);
        if (piece == nullptr) {
            return;
        }
        const std::shared_ptr<PlayingTune> tune = piece->tune;
        const std::uint64_t place = TunePlace(*piece, taken);
        const bool seeksOn = key == PlayerKey::forward || key == PlayerKey::forwardMinute;
        if (seeksOn || key == PlayerKey::back || key == PlayerKey::backMinute) {
            const bool minute = key == PlayerKey::forwardMinute || key == PlayerKey::backMinute;
            const std::uint64_t step = (minute ? kLongSeekSeconds : kSeekSeconds) * player.rate;
            const std::uint64_t target = seeksOn ? place + step : place - std::min(place, step);
            if (target >= tune->length) {
                GoTo(player, After(player, tune->index), false);
            } else {
                GoOnFrom(player, tune, target);
            }
        } else {
            GoOnFrom(player, tune, place);
        }
    }
    if (!player.ended) {
        Feed(player);
    }
}

std::optional<PlayerStatus> StatusOf(const Player& player, PlayState state) {
    const std::optional<std::uint64_t> heard = HeardSample(player);
    const StreamPiece* piece = heard ? StreamPieceAt(player.stream, *heard) : nullptr;
    if (!piece) {
        return std::nullopt;
    }
    const PlayingTune& tune = *piece->tune;
    const std::uint64_t place = TunePlace(*piece, *heard);
    const std::string& path = player.files[tune.index];
    const auto title = player.titles.find(path);
    PlayerStatus status{.name = ShownName(path),
                        .title = title == player.titles.end() ? "" : title->second,
                        .fileNumber = PlayableNumber(player, tune.index),
                        .fileCount = PlayableCount(player),
                        // At the end, the last sample too has been heard.
                        .heard = player.ended == PlayState::finished ? place + 1 : place,
                        .length = tune.length,
                        .firstPass = tune.firstPass,
                        .laterPasses = tune.laterPasses,
                        .loops = player.settings.samples ? 1 : player.settings.loops,
                        .state = state,
                        .volume = player.volume,
                        .mutedVoices = player.mutedVoices,
                        .tick = ZANTOR_TICK_VIEW_INIT,
                        .sound = player.settings.sound,
                        .showPatterns = player.showPatterns,
                        .patterns = {}};
    zantor_tick_view_at(tune.tune.get(), place, &status.tick);
    if (player.showPatterns) {
        for (std::size_t v = 0; v < status.patterns.size(); ++v) {
            zantor_pattern_view pattern = ZANTOR_PATTERN_VIEW_INIT;
            if (zantor_pattern_at(tune.tune.get(), status.tick.voices[v].sequence_row,
                                  static_cast<std::uint32_t>(v), &pattern) == ZANTOR_OK) {
                status.patterns[v] = pattern;
            }
        }
    }
    return status;
}

void Draw(const Player& player) {
    const PlayState state = player.ended    ? *player.ended
                            : player.paused ? PlayState::paused
                                            : PlayState::playing;
    if (const std::optional<PlayerStatus> status = StatusOf(player, state)) {
        StatusDraw(*status, TerminalWidth(), TerminalHeight());
    }
}

// Makes known each tune whose first samples are heard now; true when there was one.
bool AnnounceHeard(Player& player) {
    const std::optional<std::uint64_t> heard = HeardSample(player);
    if (!heard) {
        return false;
    }
    const std::vector<StreamPiece> starts = StreamTakeStarts(player.stream, *heard);
    for (const StreamPiece& start : starts) {
        const PlayingTune& tune = *start.tune;
        if (!tune.damage.empty() && !player.damageTold[tune.index]) {
            Report(tune.damage, player.screen);
            player.damageTold[tune.index] = true;
        }
        if (player.screen.lines) {
            std::printf("playing %s (%zu of %zu), one pass %s\n",
                        Printable(InputName(player.files[tune.index])).c_str(),
                        PlayableNumber(player, tune.index), PlayableCount(player),
                        MinutesOf(tune.firstPass, player.rate).c_str());
            std::fflush(stdout);
        }
    }
    StreamForgetBefore(player.stream, *heard);
    return !starts.empty();
}

// Starts the device with the queue filled, once there is something to play. Returns false when
// there is no device.
bool StartDevice(Player& player) {
    std::string error;
    if (PlayDeviceStart(player.rate, player.channels, player.firstSamples, error) == 0) {
        Report("no sound device could be opened (" + error +
                   "); `fc14 render FILE -o FILE.wav` writes the sound to a file instead",
               player.screen);
        return false;
    }
    player.started = true;
    player.firstSamples.clear();
    return true;
}

// After a continuation, or once the terminal is ours again after bg: the keys and the status
// block come back, the block below what the shell wrote meanwhile. Where this process was not
// stopped and kept the terminal (a SIGCONT of fg after the loop saw the terminal come back, or a
// stray one) nothing changes.
void TakeTerminal(Player& player) {
    if (!TerminalInForeground()) {
        player.away = true;
        TerminalKeysStop();  // a read in the background would stop this process with SIGTTIN
        return;
    }
    const bool shellHadIt = player.away || TerminalKeysLost();
    player.away = false;
    if (shellHadIt) {
        TerminalKeysResume();
        if (player.screen.block) {
            StatusEnd();
        }
    }
}

// Ctrl-Z: the terminal as it was, the cursor shown on the line below the block and the sound
// paused, and then the stop; after it the sound goes on where it stopped, unless the listener
// had paused it.
void Suspend(Player& player) {
    if (!player.away && TerminalInForeground()) {
        TerminalKeysStop();
        if (player.screen.block) {
            StatusEnd();
        }
    }
    const bool playing = player.started && !player.paused;
    if (playing) {
        // The device's own buffers are filled with silence before the stop, so that a device that
        // replays or runs out of them while the program is stopped plays nothing stale.
        PlayDevicePause(true);
        std::this_thread::sleep_for(DeviceDrainTime(player.rate));
    }
    SuspendSelf();
    if (playing) {
        PlayDevicePause(false);
    }
    TakeTerminal(player);
}

// Runs the play to its end; returns the exit status.
int Run(Player& player) {
    // When the device will have played the last samples, once it has taken them all.
    constexpr Clock::time_point kNotDrained = Clock::time_point::max();
    Clock::time_point drained = kNotDrained;
    Clock::time_point nextDraw = Clock::now();
    for (;;) {
        if (const int signalled = StopSignalStatus()) {
            player.ended = PlayState::stopped;
            return signalled;
        }
        if (SuspendAsked()) {
            Suspend(player);
            drained = kNotDrained;  // the device's last buffers wait, paused, as the queue did
            nextDraw = Clock::now();
        }
        // fg sends SIGCONT to a stopped job, but bash sends none to one that runs in the
        // background: the terminal is then simply handed back.
        if (ContinuedAsked() || (player.away && TerminalInForeground())) {
            TakeTerminal(player);
            nextDraw = Clock::now();
        }
        if (player.ended) {
            if (player.started) {
                AnnounceHeard(player);  // at the end all is heard, a last short tune too
            }
            return player.anyFailed ? 1 : 0;
        }
        if (player.preparation) {
            for (const std::string& note : PreparationNotes(*player.preparation)) {
                Report(note, player.screen);
            }
        }
        Feed(player);
        const bool listEnded = !player.feeding && !player.awaited;
        if (!player.started) {
            if (!player.firstSamples.empty()) {
                if (!StartDevice(player)) {
                    return 1;
                }
            } else if (listEnded) {
                return 1;  // no file of the list could be played
            }
        }
        if (player.started && AnnounceHeard(player)) {
            nextDraw = Clock::now();
        }
        const Clock::time_point time = Clock::now();
        if (player.started && listEnded && !player.paused && PlayDeviceQueued() == 0) {
            if (drained == kNotDrained) {
                drained = time + DeviceDrainTime(player.rate);
            } else if (time >= drained) {
                player.ended = PlayState::finished;
            }
        } else {
            drained = kNotDrained;
        }
        if (player.screen.block && player.started && !player.ended && !player.away &&
            time >= nextDraw) {
            Draw(player);
            nextDraw = time + kRedrawInterval;
        }
        for (const PlayerKey key : TerminalReadKeys(kKeyWaitMilliseconds)) {
            if (player.ended) {
                break;  // the keys after the last one that counts
            }
            HandleKey(player, key);
            nextDraw = Clock::now();
        }
    }
}

}  // namespace

int PlayFiles(const Request& request) {
    StopSignalsCatch();
    SuspendSignalsCatch();
    const bool onTerminal = !request.quiet && TerminalOnOutput();
    const Screen screen{.block = onTerminal, .lines = !request.quiet && !onTerminal};

    const ExpansionHooks hooks{.say = [&](const std::string& line) { Report(line, screen); },
                               .stopAsked = [] { return StopSignalStatus() != 0; }};
    PlayList list = ExpandPlayList(request.inputs, request.recursive, hooks);
    if (list.stopped) {
        return StopSignalStatus();
    }
    for (const std::string& problem : list.problems) {
        Report(problem, screen);
    }
    if (!request.quiet) {
        for (const std::string& line : list.skipped) {
            Report(line, screen);
        }
    }
    if (list.files.empty()) {
        return 1;
    }
    if (request.shuffle) {
        ShuffleFiles(list.files, request.seed ? *request.seed : std::random_device()());
    }

    const TuneSettings settings{.samples = request.samples,
                                .loops = request.loops,
                                .fadeSamples = request.fadeSamples,
                                .sound = OutputFormatOf(request)};
    Player player{.request = request,
                  .settings = settings,
                  .rate = settings.sound.rate,
                  .channels = settings.sound.channels,
                  .files = list.files,
                  .titles = list.titles,
                  .screen = screen,
                  .stream = {},
                  .feeding = nullptr,
                  .awaited = 0,
                  .preparation = nullptr,
                  .ready = nullptr,
                  .failed = std::vector<bool>(list.files.size(), false),
                  .failedCount = 0,
                  .damageTold = std::vector<bool>(list.files.size(), false),
                  .anyFailed = !list.problems.empty(),
                  .firstSamples = {},
                  .mutedVoices = request.mutedVoices,
                  .volume = request.volume,
                  .ended = std::nullopt};
    TerminalKeysStart();
    player.away = !TerminalInForeground();  // started with &
    int status = Run(player);
    if (screen.block && player.started && !player.away) {
        Draw(player);
    }
    if (player.started) {
        PlayDeviceClose();
    }
    TerminalKeysStop();
    if (screen.block) {
        StatusEnd();
    }
    return status;
}

}  // namespace fc14tool
