// What the usage says of `fc14 play`: each build's platform file gives its own, empty where the
// build cannot play.
#pragma once

#include "command_line.h"

namespace fc14tool {

extern const char* const kPlayUsageLine;  // the play line of the synopsis
extern const char* const kPlayLoopsNote;  // what --loops 0 means to play
extern const char* const kPlayHelp;       // the paragraph on play

// Plays the request's files; returns the program's exit status.
int PlayRequest(const Request& request);

}  // namespace fc14tool
