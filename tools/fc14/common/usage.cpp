// The usage and the commands' help. The ranges are the option rules' own numbers, so that the
// help says what the command line takes.
#include "usage.h"

#include "command_line.h"
#include "play_usage.h"

namespace fc14tool {

namespace {

const char* const kRenderSynopsis =
    "fc14 render IN -o OUT.wav [LENGTH] [--mute VOICES] [--fade S] [--raw]";
const char* const kBatchSynopsis =
    "fc14 render IN... -d OUTDIR [--recursive] [-j N] [--force] [--format wav|raw]\n"
    "                   [--quiet] [LENGTH] [--mute VOICES] [--fade S]";
const char* const kInfoSynopsis = "fc14 info [--json] IN";
const char* const kInfoBatchSynopsis = "fc14 info --json IN... [--recursive] [-j N] [--quiet]";

}  // namespace

std::string UsageText() {
    std::string text =
        std::string("usage: ") + kRenderSynopsis + "\n       " + kBatchSynopsis + "\n";
    if (*kPlayUsageLine != '\0') {
        text += std::string("       ") + kPlayUsageLine + "\n";
    }
    return text + "       " + kInfoSynopsis + "\n       " + kInfoBatchSynopsis +
           "\n"
           "       fc14 COMMAND --help (the options of one command), fc14 --version\n"
           "LENGTH: --seconds S | --samples N | --loops N (default: one pass" +
           kPlayLoopsNote +
           ")\n"
           "\n"
           "render  writes 22050 Hz mono 16-bit PCM as a WAV file (--raw: bare little-endian\n"
           "        samples; -o -: standard output). Without a length it renders one pass of\n"
           "        the tune; --loops N renders N passes; both stop at one hour. With -d it\n"
           "        renders each module (folders with --recursive) to a file of its own.\n" +
           kPlayHelp +
           "info    lists what the module holds and what its tune uses, and how long one pass is\n"
           "        (--json: the same as one JSON object; for several files, an array).\n"
           "IN and FILE may be - (standard input) or a pipe.\n"
           "--mute 1,3  leaves voices 1 and 3 out;  --fade S  fades the last S seconds out.\n";
}

std::string RenderHelp() {
    return std::string("usage: ") + kRenderSynopsis + "\n       " + kBatchSynopsis +
           "\n"
           "\n"
           "Renders the module IN (- for standard input) as 22050 Hz mono 16-bit PCM and writes\n"
           "it as a RIFF/WAVE file: one pass of its tune, unless a length says otherwise.\n"
           "With -d, renders every module IN to OUTDIR under its own name (tune.fc4 becomes\n"
           "OUTDIR/tune.wav); a folder keeps its structure there. A file in a folder that is no\n"
           "module is skipped; any other that cannot be rendered makes the exit status 1.\n"
           "  -o OUT         the file to write; - for standard output\n"
           "  --raw          bare little-endian samples, without the WAV header\n"
           "  -d OUTDIR      the folder a batch writes to\n"
           "  --format F     wav (the default) or raw; a batch names its files .wav or .raw\n"
           "  --recursive    goes through the folders among IN, at any depth\n"
           "  -j N           renders N files at once, from 1 to " +
           std::to_string(kMaxJobs) +
           " (default: one per core)\n"
           "  --force        replaces the outputs of a batch that are already there\n"
           "  --quiet        no progress, no summary: only the files that fail are told\n" +
           SharedOptionLines("render") + HelpOptionLine();
}

std::string InfoHelp() {
    return std::string("usage: ") + kInfoSynopsis + "\n       " + kInfoBatchSynopsis +
           "\n"
           "\n"
           "Lists what the module IN (- for standard input) holds and what its tune uses, how\n"
           "long one pass is, and each limit of the format the file breaks.\n"
           "  --json         the same as one JSON object, on one line; for several files or a\n"
           "                 folder, one array of them, each with the file's SHA-256\n"
           "  --recursive    goes through the folders among IN, at any depth\n"
           "  -j N           reads N files at once, from 1 to " +
           std::to_string(kMaxJobs) +
           " (default: one per core)\n"
           "  --quiet        no progress, no summary: only the files that fail are told\n" +
           HelpOptionLine();
}

std::string SharedOptionLines(const std::string& command) {
    const std::string seconds = std::to_string(kMaxSeconds);
    return "  --seconds S    S seconds, from 0 to " + seconds +
           "\n"
           "  --samples N    N samples, from 0 to " +
           std::to_string(kMaxSamples) + "\n" +
           (command == "play" ? "  --loops N      N passes of each tune, from 0 (for ever) to " +
                                    std::to_string(kMaxLoops) + "\n"
                              : "  --loops N      N passes of the tune, from 1 to " +
                                    std::to_string(kMaxLoops) + "; at most one hour\n") +
           "  --mute VOICES  leaves voices out, such as 1,3 (voices 1 to 4, each once)\n"
           "  --fade S       fades the last S seconds out, from 0 to " +
           seconds + "\n";
}

std::string HelpOptionLine() {
    return "  -h, --help     this help\n";
}

}  // namespace fc14tool
