// fc14 play on a build with a sound device: SDL and a POSIX terminal.
#include "play_files.h"
#include "play_usage.h"
#include "run_command.h"
#include "usage.h"

namespace fc14tool {

namespace {

// The continuation is indented 17 columns to fall under FILE once "usage: " stands in front: 7
// columns for that and 10 for "fc14 play ". kPlayUsageLine hands out the same text without the
// prefix, so an option added here shows in both.
constexpr const char* kPlaySynopsis =
    "fc14 play FILE... [LENGTH] [--mute VOICES] [--fade S] [SOUND] [--volume P] [--quiet]\n"
    "                 [--shuffle [--seed N]] [--repeat] [--recursive]";

// The option lines come from shared functions, and the literal after each starts a new line of the
// help, so each piece has to end with its own line break. The keys are written out by hand here
// and again in kPlayHelp: a key that changes needs both edited.
std::string PlayCommandHelp() {
    // The std::string comes first because two plain literals cannot be added with +; neighbouring
    // literals without a + are one literal already.
    return std::string("usage: ") + kPlaySynopsis +
           "\n"
           "\n"
           "Plays the files (- for standard input) one after another through the default sound\n"
           "device, exactly as render would write them: one pass of each tune, unless a length\n"
           "says otherwise. A FILE may be a folder (its files by name; one that is no module is\n"
           "named and skipped) or an .m3u or .m3u8 list (a path a line, relative to the list;\n"
           "# lines are skipped, and an #EXTINF title names its entry's tune). With --hifi the\n"
           "device is opened at the hi-fi sound's rate and channels.\n" +
           SharedOptionLines("play") + SoundOptionLines() +
           "  --volume P     the device gets P percent of the sound, from 0 to 100 (default 100)\n"
           "  --shuffle      plays the files in a random order\n"
           "  --seed N       the order --shuffle makes, the same for the same N\n"
           "  --repeat       plays the whole list again and again\n"
           "  --recursive    plays the subfolders of a folder too\n"
           "  --quiet        prints nothing\n" +
           HelpOptionLine() +
           "On a terminal it shows what plays and takes keys: space pause, n next, p previous,\n"
           "left/right seek 10 s, 1-4 mute a voice, + and - volume, v the pattern view, q quit;\n"
           "Ctrl-Z stops it with the sound paused and the terminal as it was, until fg. The\n"
           "pattern view shows the rows around the one heard (marked >): for each voice its\n"
           "row, note (C-3 is period 1712), volume sequence and portamento (Pxx, P-- off); v\n"
           "again gives the voices' lines back. The keys of other terminal players work too:\n"
           "> next, < previous, up/down seek a minute, m mutes every voice (again: gives them\n"
           "back), 0 and 9 volume.\n";
}

}  // namespace

// play_unavailable.cpp defines these three constants and PlayCommand too, so a build links one of
// the two files, never both.
const char* const kPlayUsageLine = kPlaySynopsis;
// Begins with a semicolon because it continues a line of text instead of standing alone.
const char* const kPlayLoopsNote = "; play: --loops 0 for ever";
// The text starts at column 8, after "play" and four spaces, and the later lines are indented to
// match.
const char* const kPlayHelp =
    "play    plays the files, folders and .m3u lists one after another through the default\n"
    "        sound device, exactly as render would write them. On a terminal it shows what\n"
    "        plays and takes keys: space pause, n next, p previous, left/right seek 10 s,\n"
    "        1-4 mute a voice, + and - volume, v the pattern view (and back), q quit; and > <,\n"
    "        up/down (a minute), m (all voices), 0 and 9 as other terminal players have them.\n";

int PlayCommand(const std::vector<std::string>& args) {
    // PlayCommandHelp and PlayFiles are handed over uncalled: the help is put together only if
    // RunCommand asks for it, and its result becomes the command's own.
    return RunCommand("play", args, PlayCommandHelp, PlayFiles);
}

}  // namespace fc14tool
