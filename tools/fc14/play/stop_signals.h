// The signals that end fc14 play: Ctrl-C, the system's request to end, and a hang-up. They are
// only noted, so that the player can give the terminal back before it ends.
#pragma once

namespace fc14tool {

// Catches SIGINT, SIGTERM and SIGHUP from now on. A caught signal cuts a wait in poll() short.
void StopSignalsCatch();

// 0 while no such signal has come; after one, the exit status a shell gives a program ended by
// it: 128 + its number (130 for Ctrl-C, 143 for SIGTERM, 129 for a hang-up).
int StopSignalStatus();

}  // namespace fc14tool
