// Option parsing for render, play and info: one table of rules, the same for render and play
// where they share an option, so that a length or a mute means the same sound in a file and on
// the device.
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>
#include <string_view>

#include "file_names.h"
#include "sound_formats.h"
#include "time_text.h"

namespace fc14tool {

namespace {

// An option, and the commands that take it.
struct OptionRule {
    // The option exactly as typed, dashes included; ParseRequest compares whole arguments with it,
    // so "--rate=48000" matches no rule.
    std::string_view name;
    // When true, the argument after the option belongs to it, whatever that argument looks like.
    bool takesValue;
    bool render;
    bool play;
    bool info;
};

// The four booleans are takesValue, render, play and info: --volume takes a value and belongs to
// play alone. A new row also needs its own branch in ReadOption or SetFlag, because their last
// branches catch whatever is left: without one, a new flag would set `json`, and a new option with
// a value would be read as --loops.
constexpr OptionRule kOptionRules[] = {
    {"-o", true, true, false, false},         {"--raw", false, true, false, false},
    {"--quiet", false, true, true, true},     {"--json", false, false, false, true},
    {"--seconds", true, true, true, false},   {"--samples", true, true, true, false},
    {"--loops", true, true, true, false},     {"--mute", true, true, true, false},
    {"--fade", true, true, true, false},      {"--volume", true, false, true, false},
    {"--shuffle", false, false, true, false}, {"--seed", true, false, true, false},
    {"--repeat", false, false, true, false},  {"--recursive", false, true, true, true},
    {"-d", true, true, false, false},         {"--format", true, true, false, false},
    {"-j", true, true, false, true},          {"--force", false, true, false, false},
    {"--hifi", false, true, true, true},      {"--rate", true, true, true, true},
    {"--stereo", true, true, true, true},     {"--mono", false, true, true, true},
    {"--filter", true, true, true, true},     {"--verbose", false, true, false, false},
    {"--stems", false, true, false, false},   {"--gain", true, true, true, true},
};

// Gives null both for an option no command has and for one that this command does not take, so the
// user gets the same "unknown option" for either. The pointer leads into the constant table and
// stays valid.
const OptionRule* RuleFor(const std::string& command, const std::string& option) {
    for (const OptionRule& rule : kOptionRules) {
        if (rule.name == option &&
            ((command == "render" && rule.render) || (command == "play" && rule.play) ||
             (command == "info" && rule.info))) {
            return &rule;
        }
    }
    return nullptr;
}

// Takes plain decimal digits and nothing else: no sign, space or unit. Leading zeros are accepted,
// so "007" is 7.
std::optional<std::uint64_t> ParseCount(std::string_view text) {
    // Nineteen digits give at most 9999999999999999999, which is below 2^64 (about 1.8e19), so the
    // sum below cannot overflow and needs no check at each digit.
    if (text.empty() || text.size() > 19) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// A time from 0 to the longest render in whole seconds; none for anything else.
std::optional<double> ParseSeconds(const std::string& text) {
    const std::optional<double> seconds = ParseTime(text);
    if (!seconds || *seconds > static_cast<double>(kMaxSeconds)) {
        return std::nullopt;
    }
    return seconds;
}

// What --seconds and --fade take, for the message of a time they cannot.
std::string TimeRange(const std::string& option) {
    return option + " needs a time from 0 to " + std::to_string(kMaxSeconds) +
           " seconds: S, S.s, M:SS or H:MM:SS";
}

// "1,3" as the bits of voices 0 and 2; a voice named twice is a slip, not a wish.
std::optional<std::uint8_t> ParseVoices(std::string_view text) {
    std::uint8_t voices = 0;
    // The loop runs while `start` is at most the size, not below it, so that an empty text or a
    // trailing comma still yields an empty item, which is refused. For "1,3" the items start at 0
    // and 2; then `start` becomes 4, past the size of 3, and the loop ends with bits 1 and 4,
    // which make 5.
    for (std::size_t start = 0; start <= text.size();) {
        // find gives npos when no comma is left; the smaller of that and the size makes the last
        // item end with the text.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        if (item.size() != 1 || item[0] < '1' || item[0] > '4') {
            return std::nullopt;
        }
        const auto bit = static_cast<std::uint8_t>(1u << (item[0] - '1'));
        if ((voices & bit) != 0) {
            return std::nullopt;
        }
        voices = static_cast<std::uint8_t>(voices | bit);
        start = comma + 1;
    }
    return voices;
}

// Reads an option of the hi-fi sound or the output type; returns the problem, or nothing.
std::string ReadSoundOption(const std::string& option, const std::string& value, Request& request) {
    if (option == "--format") {
        if (FindSoundFormat(value) != nullptr) {
            request.format = value;
            return {};
        }
        return "--format needs " + ChoiceOf(SoundFormatNames());
    }
    if (option == "--filter") {
        if (zantor_filter_from_name(value.c_str(), &request.filter) != ZANTOR_OK) {
            return "--filter needs " + ChoiceOf(FilterNames());
        }
        return {};
    }
    if (option == "--gain") {
        // A sign, then a decimal number of dB; from_chars takes no '+', and no NaN passes the
        // range.
        const std::string_view text =
            value.starts_with('+') ? std::string_view(value).substr(1) : std::string_view(value);
        double gain = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), gain);
        // Comparing the signs refuses "+-3": once the plus is taken off, the text starts with a
        // minus that the value did not start with. The check of `end` refuses trailing text such
        // as "3dB". The range is written as a negated "inside", so that a NaN, for which each
        // comparison is false, is refused too.
        if (text.empty() || text.starts_with('-') != value.starts_with('-') ||
            error != std::errc() || end != text.data() + text.size() ||
            !(gain >= ZANTOR_GAIN_LOWEST && gain <= ZANTOR_GAIN_HIGHEST)) {
            return "--gain needs a number of dB from " + std::to_string(ZANTOR_GAIN_LOWEST) +
                   " to +" + std::to_string(ZANTOR_GAIN_HIGHEST);
        }
        request.gain = gain;
        return {};
    }
    // Both options left, --rate and --stereo, take a whole number; a text that is none is reported
    // by the branch of its own option.
    const auto number = ParseCount(value);
    if (option == "--rate") {
        if (!number || *number < ZANTOR_HIFI_LOWEST_RATE || *number > ZANTOR_HIFI_HIGHEST_RATE) {
            return "--rate needs a whole number of Hz from " +
                   std::to_string(ZANTOR_HIFI_LOWEST_RATE) + " to " +
                   std::to_string(ZANTOR_HIFI_HIGHEST_RATE);
        }
        // The range check above comes before this cast, so a number too large for 32 bits is
        // refused rather than cut down.
        request.rate = static_cast<std::uint32_t>(*number);
        return {};
    }
    if (!number || *number > 100) {
        return "--stereo needs a separation in per cent from 0 to 100";
    }
    request.separation = static_cast<std::uint32_t>(*number);
    return {};
}

// Reads the value of one option; returns the problem with it, or nothing. Seconds are kept as
// given in `seconds` and `fadeSeconds`, to be counted once the rate of the sound is known.
std::string ReadOption(const std::string& option, const std::string& value, Request& request,
                       bool& lengthGiven, std::optional<double>& seconds, double& fadeSeconds) {
    const bool plays = request.command == "play";
    if (option == "-o") {
        request.output = value;
        return {};
    }
    if (option == "-d") {
        request.outputFolder = value;
        // An empty folder has to be refused, because an empty `outputFolder` is how IsBatch and
        // ParseRequest tell that -d was not given.
        return value.empty() ? "-d needs a folder" : "";
    }
    if (option == "-j") {
        const auto jobs = ParseCount(value);
        // Zero is refused here because 0 in `request.jobs` already means one job per core.
        if (!jobs || *jobs < 1 || *jobs > kMaxJobs) {
            return "-j needs a whole number of files from 1 to " + std::to_string(kMaxJobs);
        }
        request.jobs = static_cast<unsigned>(*jobs);
        return {};
    }
    if (option == "--format" || option == "--filter" || option == "--rate" ||
        option == "--stereo" || option == "--gain") {
        return ReadSoundOption(option, value, request);
    }
    if (option == "--mute") {
        const auto voices = ParseVoices(value);
        if (!voices) {
            return "--mute needs voice numbers from 1 to 4, each once, such as 1,3";
        }
        request.mutedVoices = *voices;
        return {};
    }
    if (option == "--fade") {
        const auto parsed = ParseSeconds(value);
        if (!parsed) {
            return TimeRange(option);
        }
        fadeSeconds = *parsed;
        return {};
    }
    if (option == "--volume") {
        const auto percent = ParseCount(value);
        if (!percent || *percent > 100) {
            return "--volume needs a whole number of percent from 0 to 100";
        }
        request.volume = static_cast<std::uint32_t>(*percent);
        return {};
    }
    if (option == "--seed") {
        request.seed = ParseCount(value);
        return request.seed ? std::string() : "--seed needs a whole number";
    }
    // The options handled above have all returned, so just --seconds, --samples and --loops come
    // this far. `lengthGiven` lives in ParseRequest across the calls and catches two different
    // ones together; the same one given twice is caught there before this call.
    if (lengthGiven) {
        return "give only one of --seconds, --samples and --loops";
    }
    lengthGiven = true;
    if (option == "--seconds") {
        // The time is not turned into frames yet, since the rate may still change: in "--seconds
        // 10 --rate 48000" the rate comes after the length.
        seconds = ParseSeconds(value);
        return seconds ? std::string() : TimeRange(option);
    }
    if (option == "--samples") {
        request.samples = ParseCount(value);
        return request.samples && *request.samples <= kMaxSamples
                   ? std::string()
                   : "--samples needs a whole number from 0 to " + std::to_string(kMaxSamples);
    }
    const auto loops = ParseCount(value);
    // Zero passes is allowed for play alone: RequestedSamples turns it into ZANTOR_ENDLESS, a
    // length no finished file can have.
    if (!loops || *loops < (plays ? 0 : 1) || *loops > kMaxLoops) {
        return "--loops needs a whole number from " + std::string(plays ? "0 (for ever)" : "1") +
               " to " + std::to_string(kMaxLoops);
    }
    request.loops = static_cast<std::uint32_t>(*loops);
    return {};
}

// Sets the flag an option without a value stands for.
void SetFlag(const std::string& option, Request& request) {
    if (option == "--raw") {
        // Fills the same field as --format, which is why ParseRequest refuses the two together.
        request.format = "raw";
    } else if (option == "--hifi") {
        request.hifi = true;
    } else if (option == "--mono") {
        request.channels = 1;
    } else if (option == "--quiet") {
        request.quiet = true;
    } else if (option == "--force") {
        request.force = true;
    } else if (option == "--shuffle") {
        request.shuffle = true;
    } else if (option == "--repeat") {
        request.repeat = true;
    } else if (option == "--recursive") {
        request.recursive = true;
    } else if (option == "--verbose") {
        request.verbose = true;
    } else if (option == "--stems") {
        request.stems = true;
    } else {
        // This is --json, the one flag in the table without a branch above.
        request.json = true;
    }
}

// An option of the hi-fi sound asks for it, --hifi or not; stems are one channel each.
std::string CheckSound(Request& request, const std::set<std::string>& given) {
    if (given.contains("--stereo") && given.contains("--mono")) {
        return "give only one of --stereo and --mono";
    }
    // Turning `hifi` on here matters beyond the sound itself: OutputFormatOf ignores the rate,
    // channels, separation, filter and gain of a request whose `hifi` is false.
    for (const char* option : {"--rate", "--stereo", "--mono", "--filter", "--gain"}) {
        if (given.contains(option)) {
            request.hifi = true;
        }
    }
    if (request.stems) {
        // A voice is one line before it is placed left or right.
        if (given.contains("--stereo")) {
            return "--stems writes each voice before it is placed left or right: not with --stereo";
        }
        // 0xF has the bits of all four voices, as ParseVoices sets them for "1,2,3,4".
        if (request.mutedVoices == 0xF) {
            return "--stems with every voice muted leaves no voice to write";
        }
        // Replaces the default of two channels, which would otherwise apply to stems in the hi-fi
        // sound.
        request.channels = 1;
    }
    return {};
}

// The frames of the sound the request plays that `seconds` last: a time is counted once, at the
// rate of that sound, so that a length and a fade are the same whatever sound they were first
// read for.
std::uint64_t FramesOf(double seconds, const Request& request) {
    // Rounds to the nearest frame: 2.5 seconds at 48000 Hz are 120000 frames. The result is right
    // only once `hifi` and `rate` are final, so this must not be called before CheckSound has run.
    return static_cast<std::uint64_t>(std::llround(seconds * OutputFormatOf(request).rate));
}

}  // namespace

// Works in stages: a search for help, one pass that reads the arguments in order, the checks of
// options against each other, and last the times turned into frames. The checks wait for the end
// of the pass so that the order of the options makes no difference. When a problem is returned,
// `request` may be partly filled and is not to be used.
std::string ParseRequest(const std::vector<std::string>& args, Request& request) {
    // This looks at each argument before any is interpreted, so help is given even when the rest
    // is wrong, and also when "-h" stands where an option's value would.
    if (std::any_of(args.begin(), args.end(),
                    [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
        request.help = true;
        return {};
    }
    const bool renders = request.command == "render";
    std::set<std::string> given;
    bool lengthGiven = false;
    std::optional<double> seconds;
    double fadeSeconds = 0.0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an input, standard input, and so is an empty argument. There is no "--" to
        // end the options, so a file whose name starts with a dash has to be given with a path,
        // such as "./-tune".
        if (arg.empty() || arg[0] != '-' || arg == "-") {
            request.inputs.push_back(arg);
            continue;
        }
        const OptionRule* rule = RuleFor(request.command, arg);
        if (rule == nullptr) {
            return "unknown option " + arg;
        }
        // insert reports in `second` whether the option is new; the set also serves the checks
        // below, which need to know what was typed rather than what value it left.
        if (!given.insert(arg).second) {
            return arg + " is given twice";
        }
        if (!rule->takesValue) {
            SetFlag(arg, request);
            continue;
        }
        if (i + 1 == args.size()) {
            return arg + " needs a value";
        }
        if (std::string problem =
                ReadOption(arg, args[++i], request, lengthGiven, seconds, fadeSeconds);
            !problem.empty()) {
            return problem;
        }
    }
    if (request.inputs.empty()) {
        return request.command + " needs an input file";
    }
    if (given.contains("--raw") && given.contains("--format")) {
        return "give only one of --raw and --format";
    }
    if (renders && !request.output.empty() && !request.outputFolder.empty()) {
        return "give only one of -o OUT and -d OUTDIR";
    }
    // Looking at the first input is enough: when there are several, the next check refuses a
    // render without a folder anyway.
    if (renders && request.output.empty() && request.outputFolder.empty() &&
        request.inputs[0] == "-") {
        return "render of standard input needs -o OUT";
    }
    if (renders && request.outputFolder.empty() &&
        (request.inputs.size() > 1 || request.recursive)) {
        return "render writes several modules only into a folder: give -d OUTDIR";
    }
    if (given.contains("--quiet") && given.contains("--verbose")) {
        return "give only one of --quiet and --verbose";
    }
    // These options are refused rather than ignored when one file is handled. The check needs the
    // full list of inputs and the output folder, since IsBatch decides by them.
    for (const char* option : {"-j", "--force", "--verbose"}) {
        if ((renders || request.command == "info") && !IsBatch(request) && given.contains(option)) {
            return std::string(option) +
                   " is for a batch: render -d OUTDIR, or info on several files";
        }
    }
    // The whole list is searched, so "-" is refused at any place in a batch, and also as the
    // single input of info with --recursive, which makes a batch by itself.
    if (IsBatch(request) && request.command != "play" &&
        std::find(request.inputs.begin(), request.inputs.end(), "-") != request.inputs.end()) {
        return "standard input (-) can only be the one input, not part of a batch";
    }
    if (request.seed && !request.shuffle) {
        return "--seed goes with --shuffle";
    }
    // This has to come before the times are counted: --rate without --hifi turns the hi-fi sound
    // on here, and without that step FramesOf would count at the exact sound's rate.
    if (std::string problem = CheckSound(request, given); !problem.empty()) {
        return problem;
    }
    if (seconds) {
        request.samples = FramesOf(*seconds, request);
    }
    request.fadeSamples = FramesOf(fadeSeconds, request);
    // A fade is placed at the end of a length, and endless play has none. A fade so short that it
    // rounds to 0 frames passes as no fade.
    if (request.fadeSamples > 0 && !request.samples && request.loops == 0) {
        return "--fade needs an end to fade out at: not with --loops 0";
    }
    return {};
}

std::vector<std::string> FilterNames() {
    std::vector<std::string> names;
    // The cast relies on the library numbering its filters from 0 without gaps.
    for (std::size_t i = 0; i < zantor_filter_count(); ++i) {
        names.emplace_back(zantor_filter_name(static_cast<zantor_filter>(i)));
    }
    return names;
}

std::string ChoiceOf(const std::vector<std::string>& names, const std::string& last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first name is tested for before the last, so a single name stands alone with no
        // separator. Three names give "a", then ", b", then " or c"; an empty list gives an empty
        // text.
        text += (i == 0 ? "" : i + 1 == names.size() ? " " + last + " " : ", ") + names[i];
    }
    return text;
}

// The values are given by position and must follow the order of the fields in
// zantor_output_format. Without `hifi` the request's own rate, channels, separation, filter and
// gain are left out, and the exact sound is one channel.
zantor_output_format OutputFormatOf(const Request& request) {
    if (!request.hifi) {
        return {sizeof(zantor_output_format), ZANTOR_SOUND_EXACT, ZANTOR_EXACT_RATE, 1, 0,
                ZANTOR_FILTER_NONE,           ZANTOR_GAIN_DEFAULT};
    }
    return {sizeof(zantor_output_format), ZANTOR_SOUND_HIFI, request.rate, request.channels,
            request.separation,           request.filter,    request.gain};
}

bool IsBatch(const Request& request) {
    if (request.command == "render") {
        return !request.outputFolder.empty();
    }
    // A folder is read as play reads it: its files, one after another.
    std::error_code notFolder;
    // For info with one input this asks the file system at each call. The error code keeps
    // is_directory from throwing: a name that does not exist counts as no folder, and its problem
    // is left to whoever opens it. For play the result is false whatever the inputs.
    return request.command == "info" &&
           (request.inputs.size() > 1 || request.recursive ||
            (request.inputs.size() == 1 && request.inputs[0] != "-" &&
             std::filesystem::is_directory(PathOf(request.inputs[0]), notFolder)));
}

std::uint64_t RequestedSamples(const Request& request, const zantor_tune* tune) {
    return RequestedSamples(request.samples, request.loops, tune);
}

std::uint64_t RequestedSamples(std::optional<std::uint64_t> samples, std::uint32_t loops,
                               const zantor_tune* tune) {
    // A fixed length has to be tested first, because `loops` keeps its default of 1 when --seconds
    // or --samples is given.
    if (samples) {
        return *samples;
    }
    // Endless play is settled before PassLength, which is therefore asked for one pass or more.
    // The tune is used in that last case alone.
    if (loops == 0) {
        return ZANTOR_ENDLESS;
    }
    return PassLength(tune, loops).samples;
}

}  // namespace fc14tool
