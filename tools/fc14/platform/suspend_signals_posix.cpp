// Signal handlers that only record Ctrl-Z and the continuation after it; the player's loop does
// the rest between steps, and stops itself by raising SIGTSTP with its default action.
#include <csignal>

#include "suspend_signals.h"

namespace fc14tool {

namespace {

volatile std::sig_atomic_t suspendAsked = 0;
volatile std::sig_atomic_t continued = 0;

void OnSuspendSignal(int /*signal*/) {
    suspendAsked = 1;
}

void OnContinueSignal(int /*signal*/) {
    continued = 1;
}

void Catch(int signal, void (*handler)(int)) {
    // SA_RESTART for the sound device's threads, which may take the signal in a read or a
    // write; poll() is never restarted, so the wait for keys still ends at once.
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void Default(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void CatchBoth() {
    Catch(SIGTSTP, OnSuspendSignal);
    Catch(SIGCONT, OnContinueSignal);
}

}  // namespace

void SuspendSignalsCatch() {
    suspendAsked = 0;
    continued = 0;
    CatchBoth();
}

bool SuspendAsked() {
    const bool asked = suspendAsked != 0;
    suspendAsked = 0;
    return asked;
}

bool ContinuedAsked() {
    const bool asked = continued != 0;
    continued = 0;
    return asked;
}

void SuspendSelf() {
    // A SIGCONT that comes while its action is the default one is discarded as it continues the
    // program, so the continuation after this stop is never noted as one from outside.
    Default(SIGCONT);
    Default(SIGTSTP);
    std::raise(SIGTSTP);
    CatchBoth();
}

}  // namespace fc14tool
