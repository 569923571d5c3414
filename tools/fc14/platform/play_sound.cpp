// fc14 play on a build with a sound device: SDL and a POSIX terminal.
#include "play_files.h"
#include "play_usage.h"

namespace fc14tool {

const char* const kPlayUsageLine =
    "       fc14 play FILE... [LENGTH] [--mute VOICES] [--fade S] [--quiet]\n";
const char* const kPlayLoopsNote = "; play: --loops 0 for ever";
const char* const kPlayHelp =
    "play    plays the files one after another through the default sound device, exactly as\n"
    "        render would write them. On a terminal it shows what plays and takes keys:\n"
    "        space pause, n next, p previous, left/right seek 10 s, 1-4 mute a voice, q quit.\n";

int PlayRequest(const Request& request) {
    return PlayFiles(request);
}

}  // namespace fc14tool
