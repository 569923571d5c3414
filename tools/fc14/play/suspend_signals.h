// Ctrl-Z and fg for fc14 play: SIGTSTP and SIGCONT are only noted, so that the player can give
// the terminal back and pause the sound before it stops itself, and take them again after.
#pragma once

namespace fc14tool {

// Catches SIGTSTP and SIGCONT from now on. Like the signals that end the play, a caught signal
// cuts a wait in poll() short.
void SuspendSignalsCatch();

// Whether SIGTSTP (Ctrl-Z) came since the last call.
bool SuspendAsked();
// Whether the program was continued (SIGCONT: fg, bg or kill -CONT) since the last call, other
// than out of SuspendSelf.
bool ContinuedAsked();

// Stops the program as SIGTSTP does when nothing catches it, and returns once it is continued.
// The SIGCONT that continues it is not noted: the caller knows it goes on. Returns at once where
// the system does not stop the program (its process group has no shell to continue it).
void SuspendSelf();

}  // namespace fc14tool
