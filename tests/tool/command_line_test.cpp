// The option rules of render, play and info: what each accepts, and the sentence for what it
// does not.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fc14tool::kMaxSamples;
using fc14tool::kSampleRate;
using fc14tool::ParseRequest;
using fc14tool::Request;

// What one command line gives: the sentence of refusal, empty when the line was accepted, and the
// request as the parser left it. The tests look at the problem first, since the fields of a
// refused request promise nothing.
struct Parsed {
    std::string problem;
    Request request;
};

// Runs the parser as the tool would after taking off the command word. The command must be in the
// request before ParseRequest is called, because the same option can be legal for one command and
// unknown to another: --volume is taken by play and refused by render.
Parsed Parse(const std::string& command, const std::vector<std::string>& args) {
    Parsed parsed;
    parsed.request.command = command;
    parsed.problem = ParseRequest(args, parsed.request);
    return parsed;
}

TEST(CommandLine, PlayTakesManyFilesAndTheSharedOptionsInAnyOrder) {
    // Inputs stand before, between and after the options here, so a word that is neither an option
    // nor an option's value must be collected wherever it turns up, and in the order given.
    const Parsed parsed =
        Parse("play", {"a.fc4", "--mute", "1,3", "b.fc4", "--loops", "0", "--quiet", "c.fc4"});
    ASSERT_EQ(parsed.problem, "");
    EXPECT_EQ(parsed.request.inputs, (std::vector<std::string>{"a.fc4", "b.fc4", "c.fc4"}));
    // Voice n is bit n - 1 of the mask, so "1,3" sets bits 0 and 2.
    EXPECT_EQ(parsed.request.mutedVoices, 0b0101);
    // Zero loops means playing for ever. Play accepts it as long as no fade asks for an end;
    // render refuses it.
    EXPECT_EQ(parsed.request.loops, 0u);
    EXPECT_TRUE(parsed.request.quiet);
    // The voice list need not be ascending: "4,2" sets bits 3 and 1 just as "2,4" would.
    const Parsed faded =
        Parse("render", {"a.fc4", "-o", "x.wav", "--fade", "2.5", "--mute", "4,2"});
    ASSERT_EQ(faded.problem, "");
    // Without a hi-fi option, times are turned into samples at 22050 a second: 2.5 * 22050 =
    // 55125.
    EXPECT_EQ(faded.request.fadeSamples, 55125u);
    EXPECT_EQ(faded.request.mutedVoices, 0b1010);
}

TEST(CommandLine, PlayTakesItsListOptions) {
    // The switches take no value, so the word after --recursive must be read as the next option,
    // while 42 and 70 belong to the options before them and must not land among the inputs.
    const Parsed parsed = Parse("play", {"dir", "--shuffle", "--seed", "42", "--repeat",
                                         "--recursive", "--volume", "70", "list.m3u"});
    ASSERT_EQ(parsed.problem, "");
    EXPECT_EQ(parsed.request.inputs, (std::vector<std::string>{"dir", "list.m3u"}));
    EXPECT_TRUE(parsed.request.shuffle);
    // The seed is optional in the request, so that a seed the user gave can be told from none,
    // whatever its number.
    EXPECT_EQ(parsed.request.seed, std::optional<std::uint64_t>(42));
    EXPECT_TRUE(parsed.request.repeat);
    EXPECT_TRUE(parsed.request.recursive);
    EXPECT_EQ(parsed.request.volume, 70u);
    // The defaults of a line that names nothing but a file: full volume and the three list
    // switches off.
    const Parsed plain = Parse("play", {"a.fc4"});
    EXPECT_EQ(plain.request.volume, 100u);
    EXPECT_FALSE(plain.request.shuffle || plain.request.repeat || plain.request.recursive);
}

TEST(CommandLine, MistakesAreNamedInOneSentence) {
    // One refused line: the words after the command, and the exact sentence expected for it.
    struct Case {
        std::string command;
        std::vector<std::string> args;
        std::string problem;
    };
    const std::string voices = "--mute needs voice numbers from 1 to 4, each once, such as 1,3";
    // 97391 is the longest render in whole seconds: 97391 * 22050 = 2147471550 samples fit under
    // the limit of 2147483629, and one second more, 2147493600, does not.
    const std::string seconds = "a time from 0 to 97391 seconds: S, S.s, M:SS or H:MM:SS";
    // Many rows sit one step outside a range (1001 loops, 257 jobs, volume 101, sample
    // 2147483630), so a limit moved by one shows up here. Others fix a choice between rules: an
    // option of another command is "unknown", while a batch option on a single render is known but
    // misplaced. A folder walk with --recursive counts as several modules even with one input, so
    // -o cannot take it.
    const std::vector<Case> cases = {
        {"play", {"a.fc4", "--mute", "5"}, voices},
        {"play", {"a.fc4", "--mute", "0"}, voices},
        {"play", {"a.fc4", "--mute", ""}, voices},
        {"play", {"a.fc4", "--mute", "1,"}, voices},
        {"play", {"a.fc4", "--mute", "1,,2"}, voices},
        {"play", {"a.fc4", "--mute", "12"}, voices},
        {"play", {"a.fc4", "--mute"}, "--mute needs a value"},
        {"play", {"a.fc4", "--mute", "1,1"}, voices},
        {"play", {"a.fc4", "--mute", "4,4,2"}, voices},
        {"play", {"a.fc4", "--fade", "-1"}, "--fade needs " + seconds},
        {"play", {"a.fc4", "--fade", "x"}, "--fade needs " + seconds},
        {"play", {"a.fc4", "--seconds", "1e9"}, "--seconds needs " + seconds},
        {"render",
         {"a.fc4", "-o", "x.wav", "--samples", "2147483630"},
         "--samples needs a whole number from 0 to 2147483629"},
        {"play",
         {"a.fc4", "--loops", "0", "--fade", "3"},
         "--fade needs an end to fade out at: not with --loops 0"},
        {"play",
         {"a.fc4", "--loops", "1001"},
         "--loops needs a whole number from 0 (for ever) to 1000"},
        {"render",
         {"a.fc4", "-o", "x.wav", "--loops", "0"},
         "--loops needs a whole number from 1 to 1000"},
        {"play",
         {"a.fc4", "--loops", "2", "--seconds", "3"},
         "give only one of --seconds, --samples and --loops"},
        {"play", {"a.fc4", "--raw"}, "unknown option --raw"},
        {"play", {"a.fc4", "-o", "x.wav"}, "unknown option -o"},
        {"render",
         {"a.fc4", "b.fc4", "-o", "x.wav"},
         "render writes several modules only into a folder: give -d OUTDIR"},
        {"render",
         {"tunes", "--recursive", "-o", "x.wav"},
         "render writes several modules only into a folder: give -d OUTDIR"},
        {"render", {"a.fc4", "-o", "x.wav", "-d", "out"}, "give only one of -o OUT and -d OUTDIR"},
        {"render", {"-"}, "render of standard input needs -o OUT"},
        {"render", {"a.fc4", "-d", ""}, "-d needs a folder"},
        {"render",
         {"a.fc4", "-d", "out", "--format", "mp3"},
         "--format needs wav, flac, ogg or raw"},
        {"render",
         {"a.fc4", "-d", "out", "--format", "raw", "--raw"},
         "give only one of --raw and --format"},
        {"render",
         {"a.fc4", "-d", "out", "-j", "0"},
         "-j needs a whole number of files from 1 to 256"},
        {"render",
         {"a.fc4", "-d", "out", "-j", "257"},
         "-j needs a whole number of files from 1 to 256"},
        {"render",
         {"a.fc4", "-o", "x.wav", "-j", "2"},
         "-j is for a batch: render -d OUTDIR, or info on several files"},
        {"render",
         {"a.fc4", "-o", "x.wav", "--force"},
         "--force is for a batch: render -d OUTDIR, or info on several files"},
        {"render",
         {"a.fc4", "--verbose"},
         "--verbose is for a batch: render -d OUTDIR, or info on several files"},
        {"render",
         {"a.fc4", "-d", "out", "--verbose", "--quiet"},
         "give only one of --quiet and --verbose"},
        {"info", {"a.fc4", "b.fc4", "--verbose"}, "unknown option --verbose"},
        {"render",
         {"a.fc4", "-", "-d", "out"},
         "standard input (-) can only be the one input, not part of a batch"},
        {"info", {"a.fc4", "--force"}, "unknown option --force"},
        {"play", {"a.fc4", "-d", "out"}, "unknown option -d"},
        {"play", {"--quiet"}, "play needs an input file"},
        {"render", {"a.fc4", "-o", "x.wav", "-o", "y.wav"}, "-o is given twice"},
        {"render", {"a.fc4", "-o", "x.wav", "--raw", "--raw"}, "--raw is given twice"},
        {"play", {"a.fc4", "--mute", "1", "b.fc4", "--mute", "2"}, "--mute is given twice"},
        {"play", {"a.fc4", "--fade", "1", "--fade", "1"}, "--fade is given twice"},
        {"play", {"a.fc4", "--seconds", "1", "--seconds", "2"}, "--seconds is given twice"},
        {"play", {"a.fc4", "--quiet", "--quiet"}, "--quiet is given twice"},
        {"info", {"--json", "a.fc4", "--json"}, "--json is given twice"},
        {"info", {"--jsn", "a.fc4"}, "unknown option --jsn"},
        {"info", {"a.fc4", "--seconds", "3"}, "unknown option --seconds"},
        {"info", {"--json"}, "info needs an input file"},
        {"render", {"a.fc4", "-o", "x.wav", "--json"}, "unknown option --json"},
        {"play",
         {"a.fc4", "--volume", "101"},
         "--volume needs a whole number of percent from 0 to 100"},
        {"play",
         {"a.fc4", "--volume", "-5"},
         "--volume needs a whole number of percent from 0 to 100"},
        {"play", {"a.fc4", "--seed", "x", "--shuffle"}, "--seed needs a whole number"},
        {"play", {"a.fc4", "--seed", "3"}, "--seed goes with --shuffle"},
        {"play", {"a.fc4", "--shuffle", "--shuffle"}, "--shuffle is given twice"},
        {"render", {"a.fc4", "-o", "x.wav", "--volume", "50"}, "unknown option --volume"},
        {"render", {"a.fc4", "-o", "x.wav", "--shuffle"}, "unknown option --shuffle"},
        {"render", {"a.fc4", "-o", "x.wav", "--repeat"}, "unknown option --repeat"},
    };
    for (const Case& c : cases) {
        // The command line is put together again for the failure message, since the rows share one
        // check and the expected sentence alone would not tell which row failed.
        std::string line = c.command;
        for (const std::string& arg : c.args) {
            line += " " + arg;
        }
        // The whole sentence is compared, so changing the wording in the parser means changing it
        // here too. EXPECT lets the remaining rows run after a failure.
        EXPECT_EQ(Parse(c.command, c.args).problem, c.problem) << line;
    }
}

// A batch: render into a folder, info on several files or a folder; one file keeps its own form.
TEST(CommandLine, SeveralFilesOrAFolderMakeABatch) {
    // The jobs and force options are legal here because -d makes the line a batch; the same
    // options next to -o are refused.
    const Parsed render = Parse("render", {"a.fc4", "tunes", "-d", "out", "--recursive", "-j", "8",
                                           "--force", "--format", "raw", "--quiet"});
    ASSERT_EQ(render.problem, "");
    EXPECT_TRUE(fc14tool::IsBatch(render.request));
    // The parser keeps a folder as the name it was given. It is not replaced by the files inside
    // it at this stage, so parsing needs no such folder to exist.
    EXPECT_EQ(render.request.inputs, (std::vector<std::string>{"a.fc4", "tunes"}));
    EXPECT_EQ(render.request.outputFolder, "out");
    EXPECT_EQ(render.request.jobs, 8u);
    EXPECT_EQ(render.request.format, "raw");
    EXPECT_TRUE(render.request.force && render.request.recursive && render.request.quiet);
    // For info, a batch comes from a second input or from --recursive on a single one. One plain
    // file with --json is neither and keeps its single form.
    EXPECT_TRUE(fc14tool::IsBatch(Parse("info", {"--json", "a.fc4", "b.fc4"}).request));
    EXPECT_TRUE(fc14tool::IsBatch(Parse("info", {"--json", "tunes", "--recursive"}).request));
    EXPECT_FALSE(fc14tool::IsBatch(Parse("info", {"--json", "a.fc4"}).request));
    EXPECT_FALSE(fc14tool::IsBatch(Parse("render", {"a.fc4", "-o", "x.wav"}).request));
    // --raw is the short way to ask for the raw format and ends up in the same field as --format
    // raw, which is why giving both is refused.
    EXPECT_EQ(Parse("render", {"a.fc4", "-o", "x.wav", "--raw"}).request.format, "raw");
    // Without --format or --raw, one file takes its format from the name it is written to.
    EXPECT_EQ(Parse("render", {"a.fc4", "-o", "x.wav"}).request.format, "");
    // For render it is -d that makes the batch, not the number of inputs: one file written into a
    // folder counts as one.
    const Parsed flac = Parse("render", {"a.fc4", "-d", "out", "--format", "flac", "--hifi"});
    ASSERT_EQ(flac.problem, "");
    EXPECT_TRUE(fc14tool::IsBatch(flac.request) && flac.request.hifi);
    EXPECT_EQ(flac.request.format, "flac");
}

// "-" is standard input, for info and render as for play.
TEST(CommandLine, InfoTakesOneFileAndJsonAndEveryCommandTakesStandardInput) {
    // A lone dash begins like an option but has to be taken as an input.
    const Parsed info = Parse("info", {"--json", "-"});
    ASSERT_EQ(info.problem, "");
    EXPECT_TRUE(info.request.json);
    EXPECT_EQ(info.request.inputs, std::vector<std::string>{"-"});
    // The first dash is the input and the second the value of -o; each must reach its own field
    // unchanged.
    const Parsed render = Parse("render", {"-", "-o", "-"});
    ASSERT_EQ(render.problem, "");
    EXPECT_EQ(render.request.inputs, std::vector<std::string>{"-"});
    EXPECT_EQ(render.request.output, "-");
}

// Help wins over everything else on the line, mistakes included, so that a user who is stuck
// always gets it.
TEST(CommandLine, HelpIsAskedForAnywhereAndWinsOverMistakes) {
    // The rows put the mistake before the help option (the unknown --fast), after it (voice 9),
    // and leave the input out altogether, so the parser can neither stop at the first mistake nor
    // check for inputs before it has looked for help.
    for (const auto& [command, args] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"render", {"--help"}},
             {"render", {"a.fc4", "--fast", "-h"}},
             {"play", {"-h", "--mute", "9"}},
             {"info", {"a.fc4", "b.fc4", "--help"}},
         }) {
        const Parsed parsed = Parse(command, args);
        // An empty problem does not mean a usable request here: "render --help" has no input at
        // all. A caller has to test help before it uses the other fields.
        EXPECT_EQ(parsed.problem, "") << command << " " << args.back();
        EXPECT_TRUE(parsed.request.help) << command << " " << args.back();
    }
    EXPECT_FALSE(Parse("info", {"a.fc4"}).request.help);
}

// The largest number a range message gives is the largest the option takes: the longest render
// a WAV file can hold, cut to whole seconds.
TEST(CommandLine, RangeMessagesNameTheTrueLimits) {
    // A negative time is refused, and the refusal is wanted for its text: the limit is read out of
    // it below rather than written down a second time.
    const std::string problem =
        Parse("render", {"a.fc4", "-o", "x.wav", "--seconds", "-1"}).problem;
    const std::string prefix = "--seconds needs a time from 0 to ";
    // A search that may match only at position 0 is a test for the prefix. It has to be an ASSERT,
    // because the next line cuts the message at the prefix length and expects a number there.
    ASSERT_EQ(problem.rfind(prefix, 0), 0u) << problem;
    // The conversion stops at the blank after the digits, so the rest of the sentence does no
    // harm.
    const std::uint64_t limit = std::stoull(problem.substr(prefix.size()));
    // Together these two say that the limit is the sample limit divided by the rate and rounded
    // down: that many seconds fit, one more would not.
    EXPECT_LE(limit * kSampleRate, kMaxSamples);
    EXPECT_GT((limit + 1) * kSampleRate, kMaxSamples);
    // Both options have to agree with the message: the limit itself is taken and one second more
    // is refused.
    for (const std::string option : {"--seconds", "--fade"}) {
        const Parsed longest =
            Parse("render", {"a.fc4", "-o", "x.wav", option, std::to_string(limit)});
        EXPECT_EQ(longest.problem, "") << option;
        // The length is optional and the fade is a plain number. An unset length reads as 0 here,
        // which fails the comparison instead of reading an empty optional.
        EXPECT_EQ(option == "--seconds" ? longest.request.samples.value_or(0)
                                        : longest.request.fadeSamples,
                  limit * kSampleRate)
            << option;
        EXPECT_NE(
            Parse("render", {"a.fc4", "-o", "x.wav", option, std::to_string(limit + 1)}).problem,
            "")
            << option;
    }
    // Samples can reach the true limit, which whole seconds cannot: 97391 seconds stop 12079
    // samples short of it.
    EXPECT_EQ(
        Parse("render", {"a.fc4", "-o", "x.wav", "--samples", std::to_string(kMaxSamples)}).problem,
        "");
}

// --seconds and --fade take a time as people write it; anything that is not one of its forms is
// refused whole, never read in part.
TEST(CommandLine, TimesAreTakenAsPeopleWriteThem) {
    // One way to write a time and its length in samples of the exact sound, 22050 a second.
    struct Case {
        std::string text;
        std::optional<std::uint64_t> samples;  // none: refused
    };
    // The first field may pass 59 ("90:00" is 5400 seconds), but a field after a colon needs two
    // digits below 60, so "1:5" and "1:60" are refused. The largest form is 27:03:11 = 97200 + 180
    // + 11 = 97391 seconds, and 27:03:12 is one too many. The exponent, hexadecimal, "inf" and
    // blank rows guard against a general number reader, which would take some of them.
    const std::vector<Case> cases = {
        {"90", 90 * kSampleRate},
        {"1.5", 33075},
        {".5", 11025},
        {"5.", 5 * kSampleRate},
        {"1:30", 90 * kSampleRate},
        {"0:00.1", 2205},
        {"1:30.5", 90 * kSampleRate + 11025},
        {"90:00", 5400 * kSampleRate},
        {"1:02:03", 3723 * kSampleRate},
        {"27:03:11", 97391 * kSampleRate},
        {"27:03:12", std::nullopt},
        {"1:5", std::nullopt},
        {"1:60", std::nullopt},
        {"1:60:00", std::nullopt},
        {"1:02:03:04", std::nullopt},
        {"1:", std::nullopt},
        {":30", std::nullopt},
        {"1::30", std::nullopt},
        {"1:30:", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        for (const std::string option : {"--seconds", "--fade"}) {
            const Parsed parsed = Parse("render", {"a.fc4", "-o", "x.wav", option, c.text});
            // The quotes in the trace make the empty text and the texts with a blank at either end
            // visible in a failure.
            SCOPED_TRACE(option + " '" + c.text + "'");
            // Every malformed or too long time gets the same sentence, and the fields of the
            // request are left unchecked.
            if (!c.samples) {
                EXPECT_EQ(
                    parsed.problem,
                    option + " needs a time from 0 to 97391 seconds: S, S.s, M:SS or H:MM:SS");
                continue;
            }
            ASSERT_EQ(parsed.problem, "");
            EXPECT_EQ(option == "--seconds" ? parsed.request.samples.value_or(0)
                                            : parsed.request.fadeSamples,
                      *c.samples);
        }
    }
    // In the hi-fi sound a time counts its frames.
    const Parsed hifi = Parse("play", {"a.fc4", "--hifi", "--seconds", "1:00", "--fade", "0:01.5"});
    ASSERT_EQ(hifi.problem, "");
    // At 48000 frames a second a minute is 2880000 frames, where the exact sound would have
    // 1323000; the fade of 1.5 seconds is 72000.
    EXPECT_EQ(hifi.request.samples, std::optional<std::uint64_t>(60 * 48000));
    EXPECT_EQ(hifi.request.fadeSamples, 72000u);
}

// A fade counts frames of the sound that plays, and whether there is one to need an end is told
// in those frames: a fade too short for one sample of the exact sound is one of a fast hi-fi
// sound, and the other way round.
TEST(CommandLine, AFadeWithoutAnEndIsToldInFramesOfTheSoundThatPlays) {
    const std::string noEnd = "--fade needs an end to fade out at: not with --loops 0";
    struct Case {
        std::vector<std::string> options;
        std::string problem;
        std::uint64_t fadeSamples;
    };
    // Frames are rounded to the nearest, and a fade of 0 frames is no fade. At 22050, 0.00001
    // seconds is 0.22 frames, so 0 and accepted; at 192000 it is 1.92, so a fade without an end.
    // At 22050, 0.00003 seconds is 0.66 frames, so 1 and refused; at 8000 it is 0.24, so 0. As
    // --rate follows --fade, the time can be turned into frames only once the whole line is read.
    const std::vector<Case> cases = {
        {{"--fade", "0.00001"}, "", 0},
        {{"--fade", "0.00001", "--rate", "192000"}, noEnd, 0},
        {{"--fade", "0.00003"}, noEnd, 0},
        {{"--fade", "0.00003", "--rate", "8000"}, "", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"a.fc4", "--loops", "0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Parsed parsed = Parse("play", args);
        EXPECT_EQ(parsed.problem, c.problem) << args.back();
        // The fade length is compared only for accepted lines.
        if (c.problem.empty()) {
            EXPECT_EQ(parsed.request.fadeSamples, c.fadeSamples) << args.back();
        }
    }
}

// Each option of the hi-fi sound asks for it: --hifi itself may be left out. Info takes them
// too, for the loudness of that sound.
TEST(CommandLine, AnOptionOfTheHifiSoundImpliesHifi) {
    // The options under test and the output format they must lead to, with the library's defaults
    // wherever an option says nothing.
    struct Case {
        std::vector<std::string> options;
        std::uint32_t rate, channels, separation;
        zantor_filter filter;
    };
    // Each row but the last leaves out --hifi. Mono changes the channels alone: the separation
    // keeps its default in the format, though there is one channel.
    const std::vector<Case> cases = {
        {{"--rate", "44100"}, 44100, 2, ZANTOR_HIFI_DEFAULT_SEPARATION, ZANTOR_FILTER_NONE},
        {{"--stereo", "100"}, ZANTOR_HIFI_DEFAULT_RATE, 2, 100, ZANTOR_FILTER_NONE},
        {{"--mono"},
         ZANTOR_HIFI_DEFAULT_RATE,
         1,
         ZANTOR_HIFI_DEFAULT_SEPARATION,
         ZANTOR_FILTER_NONE},
        {{"--filter", "a500", "--seconds", "2"},
         ZANTOR_HIFI_DEFAULT_RATE,
         2,
         ZANTOR_HIFI_DEFAULT_SEPARATION,
         ZANTOR_FILTER_A500},
        {{"--hifi", "--rate", "96000", "--mono"},
         96000,
         1,
         ZANTOR_HIFI_DEFAULT_SEPARATION,
         ZANTOR_FILTER_NONE},
    };
    for (const std::string command : {"render", "play", "info"}) {
        for (const Case& c : cases) {
            if (command == "info" &&
                std::find(c.options.begin(), c.options.end(), "--seconds") != c.options.end()) {
                continue;  // info measures one pass
            }
            std::vector<std::string> args = {"a.fc4"};
            // Render gets an output file here; play and info would refuse -o as unknown.
            if (command == "render") {
                args.insert(args.end(), {"-o", "x.wav"});
            }
            args.insert(args.end(), c.options.begin(), c.options.end());
            const Parsed parsed = Parse(command, args);
            SCOPED_TRACE(command + " " + c.options[0]);
            ASSERT_EQ(parsed.problem, "");
            EXPECT_TRUE(parsed.request.hifi);
            // The request is checked through the format made from it, so a value that was parsed
            // but not carried over would fail too.
            const zantor_output_format sound = fc14tool::OutputFormatOf(parsed.request);
            EXPECT_EQ(sound.sound, ZANTOR_SOUND_HIFI);
            EXPECT_EQ(sound.rate, c.rate);
            EXPECT_EQ(sound.channels, c.channels);
            EXPECT_EQ(sound.separation, c.separation);
            EXPECT_EQ(sound.filter, c.filter);
        }
    }
    // The time is counted in hi-fi frames even though --filter is what asks for that sound and
    // --hifi is not written.
    const Parsed filtered =
        Parse("render", {"a.fc4", "-o", "x.wav", "--filter", "a500", "--seconds", "2"});
    EXPECT_EQ(filtered.request.samples, std::optional<std::uint64_t>(2 * ZANTOR_HIFI_DEFAULT_RATE));
    // The counterpart: with none of these options the request stays with the exact sound.
    EXPECT_FALSE(Parse("render", {"a.fc4", "-o", "x.wav"}).request.hifi);
}

// The gain is a number of dB in the library's range, signed or not; it asks for the hi-fi sound
// like the other options of it, and the output format carries it: in render and play, and in
// info, which measures the loudness of that sound.
TEST(CommandLine, TheGainTakesDecibelsInTheLibrarysRange) {
    // The gain is optional so that a refused text differs from a gain of 0 dB, which is legal.
    struct Case {
        std::string value;
        std::optional<double> gain;  // none: refused
    };
    const std::string refused = "--gain needs a number of dB from -24 to +12";
    // Both ends of the range are taken and values just past them refused. A value may begin with a
    // minus sign, so "-3.25" after --gain must not be mistaken for an option. One sign at most is
    // allowed, and "nan" has to be refused by name or form, since it compares false with both
    // limits.
    for (const Case& c : std::vector<Case>{{"6", 6.0},
                                           {"+2.5", 2.5},
                                           {"-3.25", -3.25},
                                           {"0", 0.0},
                                           {"-24", ZANTOR_GAIN_LOWEST},
                                           {"12", ZANTOR_GAIN_HIGHEST},
                                           {"+12.0", 12.0},
                                           {"12.01", std::nullopt},
                                           {"-24.5", std::nullopt},
                                           {"", std::nullopt},
                                           {"+", std::nullopt},
                                           {"+-3", std::nullopt},
                                           {"--3", std::nullopt},
                                           {"6dB", std::nullopt},
                                           {" 6", std::nullopt},
                                           {"nan", std::nullopt},
                                           {"inf", std::nullopt},
                                           {"-inf", std::nullopt}}) {
        for (const std::string command : {"render", "play", "info"}) {
            SCOPED_TRACE(command + " --gain '" + c.value + "'");
            std::vector<std::string> args = {"a.fc4", "--gain", c.value};
            if (command == "render") {
                args.insert(args.end(), {"-o", "x.wav"});
            }
            const Parsed parsed = Parse(command, args);
            if (!c.gain) {
                EXPECT_EQ(parsed.problem, refused);
                continue;
            }
            ASSERT_EQ(parsed.problem, "");
            EXPECT_TRUE(parsed.request.hifi);
            const zantor_output_format sound = fc14tool::OutputFormatOf(parsed.request);
            EXPECT_EQ(sound.sound, ZANTOR_SOUND_HIFI);
            // Comparing the doubles exactly works because the accepted values, such as 2.5 and
            // -3.25, have exact binary forms.
            EXPECT_EQ(sound.gain, *c.gain);
        }
    }
    // Without --gain the format carries the library's default gain.
    EXPECT_EQ(fc14tool::OutputFormatOf(Parse("play", {"a.fc4", "--hifi"}).request).gain,
              ZANTOR_GAIN_DEFAULT);
}

TEST(CommandLine, AFixedLengthMakesTheFadeUsableEvenWhereLoopsWouldNotBe) {
    // A length in seconds supplies the end that a fade needs, with no --loops on the line.
    const Parsed parsed = Parse("play", {"a.fc4", "--seconds", "4", "--fade", "1"});
    ASSERT_EQ(parsed.problem, "");
    // This must stop the test when no length was set, because the next line dereferences the
    // optional.
    ASSERT_TRUE(parsed.request.samples.has_value());
    // 4 * 22050 = 88200 samples in all, and the fade of one second is 22050.
    EXPECT_EQ(*parsed.request.samples, 88200u);
    EXPECT_EQ(parsed.request.fadeSamples, 22050u);
}

}  // namespace
