// The usage and the commands' help. The ranges are the option rules' own numbers, so that the
// help says what the command line takes.
#include "usage.h"

#include "command_line.h"
#include "loudness_meter.h"
#include "play_usage.h"
#include "sound_formats.h"

namespace fc14tool {

namespace {

// The formats this build writes, as the synopses give them: "wav|flac|raw".
std::string FormatChoice() {
    std::string choice;
    for (const std::string& name : SoundFormatNames(true)) {
        // Only the first name finds `choice` still empty, so the bar stands between names and
        // never at either end: wav gives "wav", then flac makes it "wav|flac".
        choice += (choice.empty() ? "" : "|") + name;
    }
    return choice;
}

// The names of the files that ask for a format, as "OUT.wav, OUT.flac or OUT.ogg".
std::string NamedOutputs() {
    // The extension brings its own dot, so "OUT" goes straight before it: ".wav" becomes
    // "OUT.wav". ChoiceOf then joins the names as a sentence does, with a last "or".
    std::vector<std::string> names;
    for (const std::string& extension : NamedFormatExtensions()) {
        names.push_back("OUT" + extension);
    }
    return ChoiceOf(names);
}

// UsageText and RenderHelp both take the synopsis from here, so the two cannot drift apart. Both
// put "usage: " before it and the newline after it, while the second line carries its own indent.
std::string RenderSynopsis() {
    return "fc14 render IN [-o OUT] [LENGTH] [--mute VOICES] [--fade S] [SOUND]\n"
           "            [--format " +
           FormatChoice() + " | --raw] [--stems]";
}

// Callers put seven blanks before the first line, the width of "usage: ", so that it stands under
// render's first synopsis. The later lines get no such prefix, and their indent must count those
// seven columns as well.
std::string BatchSynopsis() {
    return "fc14 render IN... -d OUTDIR [--recursive] [-j N] [--force] [--format " +
           FormatChoice() +
           "]\n"
           "                   [--quiet | --verbose] [LENGTH] [--mute VOICES] [--fade S] [SOUND]\n"
           "                   [--stems]";
}

// The formats this build writes, as a sentence names them: "WAV, FLAC or Ogg Vorbis".
std::string FileFormats() {
    std::vector<std::string> labels;
    for (const SoundFormat& format : SoundFormats()) {
        // A format needs both: a writer in this build, and an extension, since the sentences built
        // from this list say that the file's name picks the format. One without an extension has
        // no place in them.
        if (format.writer.available && !format.extensions.empty()) {
            labels.emplace_back(format.label);
        }
    }
    return ChoiceOf(labels);
}

const char* const kInfoSynopsis = "fc14 info [--json] IN [SOUND]";
const char* const kInfoBatchSynopsis =
    "fc14 info [--json] IN... [--recursive] [-j N] [--quiet] [SOUND]";

}  // namespace

// Built from top to bottom: the synopses first, then what LENGTH, SOUND and S stand for in them,
// then the paragraphs on the commands. A new placeholder in a synopsis needs its line here too.
std::string UsageText() {
    std::string text = "usage: " + RenderSynopsis() + "\n       " + BatchSynopsis() + "\n";
    // An empty kPlayUsageLine adds nothing; without this test it would leave a line of seven
    // blanks between the synopses of render and info.
    if (*kPlayUsageLine != '\0') {
        text += std::string("       ") + kPlayUsageLine + "\n";
    }
    // kPlayLoopsNote and kPlayHelp go in with no separator around them, so either may be empty and
    // leave no gap. When they hold text, the note must bring its own leading space after "one
    // pass", and the help must end in a newline, or info's paragraph would run on behind it.
    return text + "       " + kInfoSynopsis + "\n       " + kInfoBatchSynopsis +
           "\n"
           "       fc14 COMMAND --help (the options of one command), fc14 --version\n"
           "LENGTH: --seconds S | --samples N | --loops N (default: one pass" +
           kPlayLoopsNote +
           ")\n"
           "SOUND: [--hifi] [--rate R] [--stereo SEP | --mono] [--filter F] [--gain DB]; any\n"
           "       of them gives the hi-fi sound (default: exact)\n"
           "S, a time for --seconds and --fade: seconds (90, 12.5), M:SS (1:30) or H:MM:SS\n"
           "\n"
           "render  writes the sound as a " +
           FileFormats() +
           " file, as the name says (--raw:\n"
           "        bare little-endian samples; -o -: standard output, WAV; no -o: beside IN, as\n"
           "        tune.fc4 gives tune.wav and FC14.alpha FC14.alpha.wav). Without a length\n"
           "        it renders one pass of the tune; --loops N renders N passes; both stop at\n"
           "        one hour. With -d it renders each module (folders with --recursive) to a\n"
           "        file of its own, named the same way.\n" +
           kPlayHelp +
           "info    lists what the module holds and what its tune uses, how long one pass is\n"
           "        and how loud (EBU R128; with SOUND, the hi-fi sound's too); --json: the\n"
           "        same as one JSON object. Several files or a folder: one line for each\n"
           "        module (--json: an array of the objects).\n"
           "IN and FILE may be - (standard input) or a pipe.\n"
           "--mute 1,3  leaves voices 1 and 3 out;  --fade S  fades the last S seconds out.\n"
           "The exact sound is " +
           std::to_string(ZANTOR_EXACT_RATE) +
           " Hz mono, sample for sample the format's own player's;\n"
           "--hifi gives what the machine sent to its outputs: stereo, band-limited, " +
           std::to_string(ZANTOR_HIFI_DEFAULT_RATE) + " Hz.\n";
}

// The text ends in a newline with or without the optional last sentence, so that callers can
// append further option lines directly. RenderHelp takes the default and gets the sentence about
// lengths; InfoHelp passes false, as info has no length to count.
std::string SoundOptionLines(bool takesLengths) {
    std::string filters;
    for (const std::string& name : FilterNames()) {
        filters += (filters.empty() ? "" : ", ") + name;
        // `name` is a std::string, so this compares the characters of the two names, not their
        // addresses. The mark goes in before the next separator: were the default the first of
        // two, the list would read "NAME (default), OTHER".
        if (name == zantor_filter_name(ZANTOR_FILTER_NONE)) {
            filters += " (default)";
        }
    }
    // The plus before the highest gain is literal, since std::to_string writes a minus but never a
    // plus. The choice on takesLengths needs its parentheses: + binds tighter than ?:, so without
    // them the whole text before it would be taken as the condition.
    return "  --hifi         the hi-fi sound instead of the exact one: each channel as the\n"
           "                 machine plays it, band-limited, voices 1 and 4 left, 2 and 3\n"
           "                 right; each option below gives it too, without --hifi\n"
           "  --rate R       its rate in Hz, from " +
           std::to_string(ZANTOR_HIFI_LOWEST_RATE) + " to " +
           std::to_string(ZANTOR_HIFI_HIGHEST_RATE) + " (default " +
           std::to_string(ZANTOR_HIFI_DEFAULT_RATE) +
           ")\n"
           "  --stereo SEP   stereo with SEP per cent separation, 0 (both sides alike) to 100\n"
           "                 (hard left and right; default " +
           std::to_string(ZANTOR_HIFI_DEFAULT_SEPARATION) +
           ")\n"
           "  --mono         one channel, the mix of both sides\n"
           "  --filter F     the machine's output filters (-led: with the LED low-pass):\n"
           "                 " +
           filters +
           "\n"
           "  --gain DB      its gain in dB, from " +
           std::to_string(ZANTOR_GAIN_LOWEST) + " to +" + std::to_string(ZANTOR_GAIN_HIGHEST) +
           " (default " + std::to_string(ZANTOR_GAIN_DEFAULT) +
           "), such as -6 or 2.5;\n"
           "                 what passes full scale is clipped, never wrapped\n" +
           (takesLengths ? "                 Lengths in seconds and --samples count frames of "
                           "the hi-fi sound.\n"
                         : "");
}

// The options worded for render come first, then the blocks from SharedOptionLines and
// SoundOptionLines, with --help last. Those blocks end in their own newlines, so nothing is put
// between them.
std::string RenderHelp() {
    return "usage: " + RenderSynopsis() + "\n       " + BatchSynopsis() +
           "\n"
           "\n"
           "Renders the module IN (- for standard input) as 16-bit PCM and writes it as a\n"
           "file of the format its name says (" +
           FileFormats() +
           "), tagged with the\n"
           "module's name. One pass of its tune, unless a length says otherwise. The\n"
           "exact sound is " +
           std::to_string(ZANTOR_EXACT_RATE) +
           " Hz mono, sample for sample what the format's own player makes;\n"
           "--hifi gives the machine's own two outputs instead.\n"
           "Without -o, writes the file beside IN under the name a batch gives it.\n"
           "With -d, renders every module IN to OUTDIR under its own name: a module's extension\n"
           "(.fc4, .fc14, .fc) gives way to the format's (.wav unless --format says another),\n"
           "which any other name gets after it whole (tune.fc4 becomes OUTDIR/tune.wav,\n"
           "FC14.alpha OUTDIR/FC14.alpha.wav); a folder keeps its structure there.\n"
           "A file in a folder that is no module is skipped; any other that cannot be rendered\n"
           "makes the exit status 1.\n"
           "  -o OUT         the file to write, as its name says: " +
           NamedOutputs() +
           ";\n"
           "                 - for standard output (WAV);\n"
           "                 without it, the file beside IN, named as a batch names it\n"
           "  --format T     " +
           ChoiceOf(SoundFormatNames(true)) +
           ", whatever the name; a batch: wav\n"
           "                 unless given, its files named for the format\n"
           "  --raw          bare little-endian samples, without the WAV header\n"
           "  -d OUTDIR      the folder a batch writes to\n"
           "  --recursive    goes through the folders among IN, at any depth\n"
           "  -j N           renders N files at once, from 1 to " +
           std::to_string(kMaxJobs) +
           " (default: one per core)\n"
           "  --force        replaces the outputs of a batch that are already there (without\n"
           "                 it they are kept, and counted in the summary)\n"
           "  --quiet        no progress, no summary: only the files that fail are told\n"
           "  --verbose      names each output of a batch that is kept as well\n"
           "  --stems        each voice in a file of its own, which in the exact sound add up\n"
           "                 to the render: tune.voice1.wav to tune.voice4.wav beside IN, in\n"
           "                 the folder -o or -d names, or as -o names them with %v for the\n"
           "                 voice number (-o tune.%v.flac); a muted voice's is not written;\n"
           "                 hi-fi stems are mono, each voice before it is placed left or right\n" +
           SharedOptionLines("render") + SoundOptionLines() + HelpOptionLine();
}

// Takes no block from SharedOptionLines, since info's synopses offer no length, --mute or --fade.
std::string InfoHelp() {
    // The wrap in std::string makes the first + a concatenation; two character pointers would not
    // compile. The note for a build where LoudnessMeasured() is false stands after the sound
    // options, as it says what becomes of them, and it matches SoundsToMeasure, which then gives
    // no sounds.
    return std::string("usage: ") + kInfoSynopsis + "\n       " + kInfoBatchSynopsis +
           "\n"
           "\n"
           "Lists what the module IN (- for standard input) holds and what its tune uses, how\n"
           "long one pass is, how loud that pass is in the exact sound (EBU R128 integrated\n"
           "loudness, loudness range and true peak, \"none\" for silence), and each limit of\n"
           "the format the file breaks. With --hifi or any other option of the hi-fi sound,\n"
           "the loudness of that sound as render gives it follows the exact sound's. For\n"
           "several files or a folder (its own files, as play plays them), one line for each\n"
           "module: one pass, \"well formed\" or the number of limits broken, and the name.\n"
           "  --json         the same as one JSON object, on one line (for a file that is no\n"
           "                 module: its name and error; null for the loudness of silence);\n"
           "                 for several files or a folder, one array of them, each with the\n"
           "                 file's SHA-256 and the loudness, which the lines leave out\n"
           "  --recursive    goes through the folders among IN and their subfolders\n"
           "  -j N           reads N files at once, from 1 to " +
           std::to_string(kMaxJobs) +
           " (default: one per core)\n"
           "  --quiet        no progress, no summary: only the files that fail are told\n" +
           SoundOptionLines(false) +
           (LoudnessMeasured() ? ""
                               : "This build of fc14 measures no loudness: info leaves it out, "
                                 "and the\noptions of the hi-fi sound change nothing.\n") +
           HelpOptionLine();
}

// Only "play" is told apart; any other command gets render's wording. The difference is in
// --loops: play starts at 0, which means for ever, while a render has to end and so starts at 1.
std::string SharedOptionLines(const std::string& command) {
    // Used twice, for --seconds and for --fade, so that both lines show the same upper limit.
    const std::string seconds = std::to_string(kMaxSeconds);
    return "  --seconds S    a time, from 0 to " + seconds +
           " seconds: S seconds (12.5), M:SS (1:30)\n"
           "                 or H:MM:SS\n"
           "  --samples N    N samples, from 0 to " +
           std::to_string(kMaxSamples) + "\n" +
           (command == "play" ? "  --loops N      N passes of each tune, from 0 (for ever) to " +
                                    std::to_string(kMaxLoops) + "\n"
                              : "  --loops N      N passes of the tune, from 1 to " +
                                    std::to_string(kMaxLoops) + "; at most one hour\n") +
           "  --mute VOICES  leaves voices out, such as 1,3 (voices 1 to 4, each once)\n"
           "  --fade S       fades the last S out (a time, as for --seconds), up to " +
           seconds + " s\n";
}

// One wording for every help that uses it; RenderHelp and InfoHelp put it last, so a new option
// line belongs before it.
std::string HelpOptionLine() {
    return "  -h, --help     this help\n";
}

}  // namespace fc14tool
