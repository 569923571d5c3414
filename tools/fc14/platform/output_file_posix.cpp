// The POSIX side of a render's output: a device, a pipe or a socket is written in place; a regular
// file is written to a file of its own, made exclusively beside it, which takes the target's mode
// and replaces it by a rename once complete, and which Ctrl-C or a request to end removes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "output_file_platform.h"

namespace fc14tool {

namespace {

// The signals that end a render which a user or the system stops.
constexpr std::initializer_list<int> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMaxLinkHops = 40;  // as the kernel follows them

// The temporary file the signal handler must remove, or null: a path prepared beforehand.
std::string pendingPath;
std::atomic<const char*> pendingTemporary = nullptr;
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");

// Runs only async-signal-safe calls. The handler was installed to run once (SA_RESETHAND), so the
// signal raised again, as soon as the handler returns, ends the program as it would have ended
// without one: the status a shell shows is then 130 for SIGINT and 143 for SIGTERM.
void RemoveTemporaryAndEnd(int signal) {
    if (const char* path = pendingTemporary.load()) {
        unlink(path);
    }
    raise(signal);
}

// Installs the handler once, for the signals a caller has not chosen to ignore (nohup, or a
// background job of a shell without job control).
void RemoveTemporaryOnSignals() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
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

// Runs `step` with the ending signals held back, so that the temporary file and the handler's
// note of it change together.
template <typename Step>
void WithSignalsHeld(Step step) {
    sigset_t held;
    sigset_t before;
    sigemptyset(&held);
    for (const int signal : kEndingSignals) {
        sigaddset(&held, signal);
    }
    sigprocmask(SIG_BLOCK, &held, &before);
    step();
    sigprocmask(SIG_SETMASK, &before, nullptr);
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

// The mode a plain fopen gives a new file: 0666 less the umask, which can only be read by
// setting it.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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
    // A short name of its own in the target's folder, so that a rename replaces the target, and
    // a target name as long as the folder allows still leaves room for it.
    const std::size_t folderEnd = real.rfind('/');
    output.replaced = real;
    output.temporary =
        (folderEnd == std::string::npos ? "" : real.substr(0, folderEnd + 1)) + ".fc14-XXXXXX";
    RemoveTemporaryOnSignals();
    int handle = -1;
    int createErrno = 0;
    WithSignalsHeld([&] {
        handle = mkstemp(output.temporary.data());
        createErrno = errno;
        if (handle >= 0) {
            pendingPath = output.temporary;
            pendingTemporary = pendingPath.c_str();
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

std::string ReplaceWithTemporary(const OutputFile& output) {
    int renameErrno = 0;
    WithSignalsHeld([&] {
        if (std::rename(output.temporary.c_str(), output.replaced.c_str()) == 0) {
            pendingTemporary = nullptr;
        } else {
            renameErrno = errno;
        }
    });
    return renameErrno == 0 ? "" : std::strerror(renameErrno);
}

void RemoveTemporary(const OutputFile& output) {
    WithSignalsHeld([&] {
        unlink(output.temporary.c_str());
        pendingTemporary = nullptr;
    });
}

}  // namespace fc14tool
