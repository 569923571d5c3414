// The signals that end fc14 play: Ctrl-C, the system's request to end, and a hang-up. They are
// only noted, so that the player can give the terminal back before it ends.
#pragma once

#include <functional>
#include <thread>

namespace fc14tool {

// Catches SIGINT, SIGTERM and SIGHUP from now on. A caught signal cuts a wait in poll() short.
void StopSignalsCatch();

// 0 while no such signal has come; after one, the exit status a shell gives a program ended by
// it: 128 + its number (130 for Ctrl-C, 143 for SIGTERM, 129 for a hang-up).
int StopSignalStatus();

// Starts `work` on a thread that never takes the signals above, so that they go to the thread
// that waits for keys, whose wait they cut short. Throws std::system_error when no thread can be
// had, as std::thread does.
std::thread StartWithoutStopSignals(std::function<void()> work);

}  // namespace fc14tool
