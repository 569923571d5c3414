// Signal handlers that only record the signal; the player's loop looks at it between steps.
#include "stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace fc14tool {

namespace {

constexpr int kSignalledStatusBase = 128;

volatile std::sig_atomic_t caught = 0;  // the first signal's number

void OnStopSignal(int signal) {
    if (caught == 0) {
        caught = signal;
    }
}

}  // namespace

void StopSignalsCatch() {
    caught = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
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

}  // namespace fc14tool
