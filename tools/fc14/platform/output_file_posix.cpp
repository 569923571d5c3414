// The POSIX side of a render's output: a device, a pipe or a socket is written in place; a regular
// file is written to a file of its own beside it, which takes the target's mode and takes the
// target's place once complete. Where the file system can, that file has no name until then, so
// that nothing is left behind even by SIGKILL or a power cut; elsewhere it is made exclusively
// under a hidden name of its own, which Ctrl-C or a request to end removes.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <random>
#include <thread>

#include "output_file_platform.h"
#include "unnamed_file.h"

namespace fc14tool {

namespace {

// The signals that end a render which a user or the system stops.
constexpr std::initializer_list<int> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMaxLinkHops = 40;  // as the kernel follows them

// The temporary files the signal handler must remove, one slot for each output open at once (a
// batch writes one on each of its threads, at most 256, and four with --stems). A slot's path is
// written while its pointer is null and published after, so that the handler, on whichever thread
// the signal lands, reads whole paths; the buffers are never freed, so a path the handler has just
// read stays there.
constexpr std::size_t kPendingSlots = 4 * 256;
constexpr std::size_t kPendingPathSize = 4096;
char pendingPaths[kPendingSlots][kPendingPathSize];
std::atomic<bool> slotTaken[kPendingSlots];
std::atomic<const char*> pendingTemporary[kPendingSlots];
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");
// What the handler writes to standard error before the program ends: a line to clear, a batch's
// counts.
std::atomic<SignalNote> signalNote = nullptr;
// Held while a temporary file is made and published, or renamed or removed and forgotten; the
// thread that watches for signals in a batch takes it for good before it removes the files.
std::mutex fileSteps;

// Removes every published temporary file and writes the note. Async-signal-safe.
void RemovePendingTemporaries() {
    for (std::atomic<const char*>& pending : pendingTemporary) {
        if (const char* path = pending.load()) {
            unlink(path);
        }
    }
    if (const SignalNote note = signalNote.load()) {
        char text[kSignalNoteRoom];
        const ssize_t ignored = write(STDERR_FILENO, text, note(text, sizeof text));
        static_cast<void>(ignored);
    }
}

// The handler was installed to run once (SA_RESETHAND), so the signal raised again, as soon as
// the handler returns, ends the program as it would have ended without one: the status a shell
// shows is then 130 for SIGINT and 143 for SIGTERM.
void RemoveTemporaryAndEnd(int signal) {
    RemovePendingTemporaries();
    raise(signal);
}

// A batch's own thread for the ending signals, which every other thread holds back: a handler
// on one thread could run while another has just made a temporary file and not yet published
// it. This thread takes the file steps' lock first, so that no file is made or renamed between
// the removal and the end, and then ends the program by the signal, holding the lock.
void WatchEndingSignals(sigset_t signals) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    fileSteps.lock();
    RemovePendingTemporaries();
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    sigaction(signal, &ending, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

// Takes a free slot for `path`, or returns kPendingSlots when all are taken or the path is too
// long for one.
std::size_t PublishTemporary(const std::string& path) {
    if (path.size() >= kPendingPathSize) {
        return kPendingSlots;
    }
    for (std::size_t slot = 0; slot < kPendingSlots; ++slot) {
        if (!slotTaken[slot].exchange(true)) {
            std::memcpy(pendingPaths[slot], path.c_str(), path.size() + 1);
            pendingTemporary[slot] = pendingPaths[slot];
            return slot;
        }
    }
    return kPendingSlots;
}

// Frees the slot of a temporary file that is gone or has taken the target's place.
void ForgetTemporary(std::size_t slot) {
    if (slot < kPendingSlots) {
        pendingTemporary[slot] = nullptr;
        slotTaken[slot] = false;
    }
}

// Installs the handler once, for the signals a caller has not chosen to ignore (nohup, or a
// background job of a shell without job control).
void RemoveTemporaryOnSignals() {
    static std::atomic<bool> installed = false;
    if (installed.exchange(true)) {
        return;
    }
    for (const int signal : kEndingSignals) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

// Runs `step` with the ending signals held back on this thread and the file steps' lock held,
// so that a temporary file and the note of it change together for the handler and for a
// batch's signal thread alike.
template <typename Step>
void WithSignalsHeld(Step step) {
    sigset_t held;
    sigset_t before;
    sigemptyset(&held);
    for (const int signal : kEndingSignals) {
        sigaddset(&held, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held, &before);
    {
        const std::lock_guard<std::mutex> steps(fileSteps);
        step();
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// The name a chain of symbolic links ends at; a relative link counts from its own folder. Sets
// `reason` when the chain cannot be followed.
std::string FollowLinks(std::string name, std::string& reason) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat entry {};
        if (lstat(name.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            return name;
        }
        std::error_code unreadable;
        const std::filesystem::path link = std::filesystem::read_symlink(name, unreadable);
        if (unreadable) {
            reason = unreadable.message();
            return {};
        }
        name = link.is_absolute() ? link.string()
                                  : (std::filesystem::path(name).parent_path() / link).string();
    }
    reason = std::strerror(ELOOP);
    return {};
}

// The folder part of `path`, with its last "/", or "" for a name in the working folder.
std::string FolderOf(const std::string& path) {
    const std::size_t end = path.rfind('/');
    return end == std::string::npos ? "" : path.substr(0, end + 1);
}

// Opens the output as an unnamed file in the target's folder. Returns "" with output.stream and
// output.unnamed set; "" with neither where the file system makes no unnamed files; or the
// reason it cannot.
std::string OpenUnnamedOutput(OutputFile& output, mode_t mode) {
    const std::string folder = FolderOf(output.replaced);
    const int handle = OpenUnnamedFile(folder.empty() ? "." : folder, mode);
    if (handle < 0) {
        return errno == EOPNOTSUPP || errno == EISDIR ? "" : std::strerror(errno);
    }
    // A second descriptor names the file once its stream is closed.
    output.unnamed = fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (output.unnamed < 0 || fchmod(handle, mode) != 0 ||
        (output.stream = fdopen(handle, "wb")) == nullptr) {
        const std::string reason = std::strerror(errno);
        close(handle);
        if (output.unnamed >= 0) {
            close(output.unnamed);
        }
        output.unnamed = -1;
        return reason;
    }
    return "";
}

// Names the complete unnamed output: as the target where there is none, else under a hidden name
// of its own that the rename then puts in the target's place, noted meanwhile for removal on a
// signal. Returns 0, or -1 with errno set.
int NameUnnamedOutput(OutputFile& output) {
    int result = 0;
    int nameErrno = 0;
    WithSignalsHeld([&] {
        result = NameUnnamedFile(output.unnamed, output.replaced);
        nameErrno = errno;
    });
    if (result == 0 || nameErrno != EEXIST) {
        errno = nameErrno;
        return result;
    }
    constexpr int kNameTries = 100;
    constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::minstd_rand letters(std::random_device{}());
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::string name = FolderOf(output.replaced) + ".fc14-";
        for (int i = 0; i < 6; ++i) {
            name += kLetters[letters() % kLetters.size()];
        }
        WithSignalsHeld([&] {
            result = NameUnnamedFile(output.unnamed, name);
            nameErrno = errno;
            if (result == 0) {
                output.pendingSlot = PublishTemporary(name);
                output.temporary = name;
            }
        });
        if (result == 0 || nameErrno != EEXIST) {
            errno = nameErrno;
            return result;
        }
    }
    errno = EEXIST;
    return -1;
}

// The mode a plain fopen gives a new file: 0666 less the umask, which can only be read by
// setting it. Read once, before a batch's threads start, because for that moment the whole
// process has no umask: a folder another thread made then would be open to all.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

}  // namespace

bool PrepareStandardOutput() {
    return isatty(STDOUT_FILENO) == 0;
}

std::string OpenOutputFile(OutputFile& output) {
    struct stat target {};
    const bool exists = stat(output.name.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) {
        return std::strerror(errno);
    }
    if (exists && S_ISDIR(target.st_mode)) {
        return std::strerror(EISDIR);
    }
    if (exists && !S_ISREG(target.st_mode)) {
        // A device, a pipe or a socket takes the bytes as they come; a file put in its place would
        // take the system's /dev/null away, or leave a pipe's reader waiting. Opened by the name
        // given, which also reaches a pipe through /dev/stdout.
        output.stream = std::fopen(output.name.c_str(), "wb");
        return output.stream != nullptr ? "" : std::strerror(errno);
    }
    std::string reason;
    const std::string real = FollowLinks(output.name, reason);
    if (!reason.empty()) {
        return reason;
    }
    const mode_t mode = exists ? target.st_mode & 07777 : NewFileMode();
    output.replaced = real;
    RemoveTemporaryOnSignals();
    if (std::string problem = OpenUnnamedOutput(output, mode); !problem.empty() || output.stream) {
        return problem;
    }
    // A short name of its own in the target's folder, so that a rename replaces the target, and
    // a target name as long as the folder allows still leaves room for it.
    output.temporary = FolderOf(real) + ".fc14-XXXXXX";
    int handle = -1;
    int createErrno = 0;
    WithSignalsHeld([&] {
        handle = mkstemp(output.temporary.data());
        createErrno = errno;
        if (handle >= 0) {
            output.pendingSlot = PublishTemporary(output.temporary);
            if (output.pendingSlot == kPendingSlots) {
                // Nothing could remove it on a signal: the output is refused instead.
                unlink(output.temporary.c_str());
                close(handle);
                handle = -1;
                createErrno = ENFILE;
            }
        }
    });
    if (handle < 0) {
        output.temporary.clear();
        return std::strerror(createErrno);
    }
    if (fchmod(handle, mode) != 0 || (output.stream = fdopen(handle, "wb")) == nullptr) {
        reason = std::strerror(errno);
        close(handle);
        RemoveTemporary(output);
        output.temporary.clear();
        return reason;
    }
    return "";
}

std::string ReplaceWithTemporary(OutputFile& output) {
    if (output.unnamed >= 0) {
        const bool named = NameUnnamedOutput(output) == 0;
        const int nameErrno = errno;
        close(output.unnamed);
        output.unnamed = -1;
        if (!named) {
            return std::strerror(nameErrno);
        }
        if (output.temporary.empty()) {
            return "";  // named as the target itself
        }
    }
    int renameErrno = 0;
    WithSignalsHeld([&] {
        if (std::rename(output.temporary.c_str(), output.replaced.c_str()) == 0) {
            ForgetTemporary(output.pendingSlot);
        } else {
            renameErrno = errno;
        }
    });
    return renameErrno == 0 ? "" : std::strerror(renameErrno);
}

void RemoveTemporary(OutputFile& output) {
    if (output.unnamed >= 0) {
        close(output.unnamed);  // the last descriptor of a file with no name: it is gone
        output.unnamed = -1;
    }
    if (output.temporary.empty()) {
        return;
    }
    WithSignalsHeld([&] {
        unlink(output.temporary.c_str());
        ForgetTemporary(output.pendingSlot);
    });
}

void WriteOnSignal(SignalNote note) {
    signalNote = note;
}

void PrepareOutputs() {
    NewFileMode();
    static std::atomic<bool> watching = false;
    if (watching.exchange(true)) {
        return;
    }
    // Held back here before the batch's threads start, so that they inherit it; signals a caller
    // chose to ignore stay ignored.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kEndingSignals) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler != SIG_IGN) {
            sigaddset(&signals, signal);
        }
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(WatchEndingSignals, signals).detach();
}

}  // namespace fc14tool
