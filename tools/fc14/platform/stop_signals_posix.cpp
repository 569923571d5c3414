// POSIX signal handlers that only record the signal, which the player's loop looks at between
// steps, and threads that never take those signals.
#include <pthread.h>

#include <csignal>
#include <initializer_list>
#include <utility>

#include "stop_signals.h"

namespace fc14tool {

namespace {

constexpr int kSignalledStatusBase = 128;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caught = 0;  // the first signal's number

// Holds the signals above back from the calling thread while it lives.
class StopSignalsBlocked {
  public:
    StopSignalsBlocked() {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : kStopSignals) {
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

void OnStopSignal(int signal) {
    if (caught == 0) {
        caught = signal;
    }
}

}  // namespace

void StopSignalsCatch() {
    caught = 0;
    for (const int signal : kStopSignals) {
        // Without SA_RESTART, so that the signal ends the wait for keys at once.
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

int StopSignalStatus() {
    return caught == 0 ? 0 : kSignalledStatusBase + caught;
}

std::thread StartWithoutStopSignals(std::function<void()> work) {
    const StopSignalsBlocked blocked;  // a thread starts with the mask of the one that makes it
    return std::thread(std::move(work));
}

}  // namespace fc14tool
