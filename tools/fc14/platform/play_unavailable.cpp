// fc14 play on a build without a player (the Windows fc14.exe: zantor.exe plays there). The
// usage does not offer play, and play, with --help or anything else, says why.
#include "play_usage.h"
#include "report.h"

namespace fc14tool {

const char* const kPlayUsageLine = "";
const char* const kPlayLoopsNote = "";
const char* const kPlayHelp = "";

int PlayCommand(const std::vector<std::string>& /*args*/) {
    return Fail("this build of fc14 cannot play sound; render to a WAV file instead");
}

}  // namespace fc14tool
