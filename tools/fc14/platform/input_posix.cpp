// Module and list input on POSIX systems: a named pipe is opened without blocking, so that one
// without a writer never hangs the open, and every input is waited for with ppoll, which a
// signal cuts short.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>

#include "input_file.h"

namespace fc14tool {

namespace {

constexpr int kQuietWaitSeconds = 1;

InputKind KindOf(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return InputKind::regular;
    }
    if (S_ISFIFO(status.st_mode)) {
        return InputKind::pipe;
    }
    return S_ISDIR(status.st_mode) ? InputKind::directory : InputKind::other;
}

// Takes the kind and size of the open descriptor: what was opened is what counts, whatever
// the path named a moment before.
int Describe(InputFile& input) {
    struct stat status {};
    if (fstat(input.descriptor, &status) != 0) {
        return 0;
    }
    input.kind = KindOf(status);
    input.size = input.kind == InputKind::regular ? static_cast<std::uint64_t>(status.st_size) : 0;
    return 1;
}

}  // namespace

InputFile::~InputFile() {
    if (descriptor > STDERR_FILENO) {
        close(descriptor);
    }
}

int OpenInput(const std::string& path, InputFile& input) {
    if (path == "-") {
        input.descriptor = STDIN_FILENO;
        return Describe(input);
    }
    // Opening a device can act on it (a tape rewinds, a terminal is taken), so it is looked at
    // before it is opened.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return 0;
    }
    input.kind = KindOf(status);
    if (input.kind == InputKind::directory || input.kind == InputKind::other) {
        return 1;
    }
    input.descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (input.descriptor < 0 || Describe(input) == 0) {
        return 0;
    }
    input.byName = input.kind == InputKind::pipe;
    return 1;
}

long ReadInput(InputFile& input, std::uint8_t* into, std::size_t count,
               const std::function<void()>& waiting, const std::function<bool()>& stopAsked) {
    const std::size_t most = count < SSIZE_MAX ? count : SSIZE_MAX;
    // A pipe opened without blocking reads as ended until its first writer comes: only poll
    // tells the end (a writer that has closed it) from a writer not there yet. Any other input
    // is waited for by its read.
    for (;;) {
        sigset_t everything;
        sigset_t before;
        sigfillset(&everything);
        pthread_sigmask(SIG_BLOCK, &everything, &before);
        if (stopAsked && stopAsked()) {
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            errno = EINTR;
            return -1;
        }
        pollfd ready{.fd = input.descriptor, .events = POLLIN, .revents = 0};
        const timespec quiet{.tv_sec = kQuietWaitSeconds, .tv_nsec = 0};
        const int polled =
            ppoll(&ready, 1, input.byName && input.waitUntold ? &quiet : nullptr, &before);
        const int pollErrno = errno;
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (polled < 0 && pollErrno == EINTR) {
            continue;
        }
        if (polled < 0) {
            errno = pollErrno;
            return -1;
        }
        if (polled == 0) {
            waiting();
            input.waitUntold = false;
            continue;
        }
        const ssize_t got = read(input.descriptor, into, most);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        input.waitUntold = false;
        return static_cast<long>(got);
    }
}

}  // namespace fc14tool
