// fc14 play on a build with a sound device: SDL and a POSIX terminal.
#include "play_files.h"
#include "play_usage.h"
#include "run_command.h"
#include "usage.h"

namespace fc14tool {

namespace {

constexpr const char* kPlaySynopsis =
    "fc14 play FILE... [LENGTH] [--mute VOICES] [--fade S] [SOUND] [--quiet]";

std::string PlayCommandHelp() {
    return std::string("usage: ") + kPlaySynopsis +
           "\n"
           "\n"
           "Plays the files (- for standard input) one after another through the default sound\n"
           "device, exactly as render would write them: one pass of each tune, unless a length\n"
           "says otherwise. With --hifi the device is opened at the hi-fi sound's rate and\n"
           "channels.\n" +
           SharedOptionLines("play") + SoundOptionLines() + "  --quiet        prints nothing\n" +
           HelpOptionLine() +
           "On a terminal it shows what plays and takes keys: space pause, n next, p previous,\n"
           "left/right seek 10 s, 1-4 mute a voice, q quit.\n";
}

}  // namespace

const char* const kPlayUsageLine = kPlaySynopsis;
const char* const kPlayLoopsNote = "; play: --loops 0 for ever";
const char* const kPlayHelp =
    "play    plays the files one after another through the default sound device, exactly as\n"
    "        render would write them. On a terminal it shows what plays and takes keys:\n"
    "        space pause, n next, p previous, left/right seek 10 s, 1-4 mute a voice, q quit.\n";

int PlayCommand(const std::vector<std::string>& args) {
    return RunCommand("play", args, PlayCommandHelp, PlayFiles);
}

}  // namespace fc14tool
