// fc14 play: the files, folders and lists one after another through the sound device as one
// stream, with the status display and the keys when it runs on a terminal.
#pragma once

#include "command_line.h"

namespace fc14tool {

// Plays every file of the request; returns the program's exit status: 0 when all played, 1
// when a file, folder or list could not be played or there is no sound device, and after a
// signal 128 + its number (130 for Ctrl-C, 143 for SIGTERM, 129 for a hang-up).
int PlayFiles(const Request& request);

}  // namespace fc14tool
