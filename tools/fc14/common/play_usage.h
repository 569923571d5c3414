// What fc14 says and does of `play`: each build's platform file gives its own, the usage lines
// empty where the build cannot play.
#pragma once

#include <string>
#include <vector>

namespace fc14tool {

extern const char* const kPlayUsageLine;  // the synopsis of play, without "usage: "
extern const char* const kPlayLoopsNote;  // what --loops 0 means to play
extern const char* const kPlayHelp;       // the paragraph on play

// Runs `fc14 play` on the arguments after "play" (its help too); returns the exit status.
int PlayCommand(const std::vector<std::string>& args);

}  // namespace fc14tool
