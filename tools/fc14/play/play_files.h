// fc14 play: the files one after another through the sound device, with the status display and
// the keys when it runs on a terminal.
#pragma once

#include "command_line.h"

namespace fc14tool {

// Plays every file of the request; returns the program's exit status: 0 when all played, 1
// when a file could not be played or there is no sound device, 130 after Ctrl-C.
int PlayFiles(const Request& request);

}  // namespace fc14tool
