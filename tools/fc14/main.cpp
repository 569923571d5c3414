// fc14: renders Future Composer 1.4 modules to WAV files and tells what a module holds.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "module_analysis.h"
#include "module_limits.h"
#ifdef FC14_PLAYS_SOUND
#include "play_device.h"
#endif
#include "render_session.h"
#include "replay/module_image.h"
#include "wav_writer.h"

namespace {

using namespace fc14tool;

constexpr const char* kVersion = "1.0.0";
// The largest data chunk a RIFF file can describe.
constexpr std::uint64_t kMaxSamples = (0xFFFFFFFFull - 36) / 2;

constexpr const char* kUsage =
    "usage: fc14 render IN -o OUT.wav [--seconds S | --samples N | --loops N] [--raw]\n"
    "       fc14 info IN\n"
    "       fc14 play IN [--seconds S | --samples N | --loops N]\n"
    "\n"
    "render  writes 22050 Hz mono 16-bit PCM as a WAV file (--raw: bare little-endian\n"
    "        samples; -o -: standard output). Without a length it renders one pass of\n"
    "        the tune; --loops N renders N passes; both stop at one hour.\n"
    "info    lists what the module holds and what its tune uses, and how long one pass is.\n"
    "play    plays what render would write through the default sound device.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "fc14: %s\n", message.c_str());
    return 1;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "fc14: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Loads and starts the module at path, or says in `error` why it cannot be played.
std::optional<ModuleImage> LoadModule(const std::string& path, std::string& error) {
    if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "cannot read " + path + ": Is a directory";
        return std::nullopt;
    }
    ModuleImage image = LoadFileImage(path.c_str());
    if (!image) {
        error = std::filesystem::file_size(path, ignored) == 0
                    ? path + ": the file is empty"
                    : "cannot read " + path + ": the whole file could not be read into memory";
        return std::nullopt;
    }
    switch (StartSession(image.view())) {
        case StartResult::started:
            return image;
        case StartResult::notAModule:
            error = path + ": not a Future Composer 1.4 module";
            break;
        case StartResult::tooShort:
            error = path + ": too short for a Future Composer 1.4 module (" +
                    std::to_string(image.size) + " bytes; its header and first row need 193)";
            break;
        case StartResult::noWholeRow:
            error = path + ": the module's sequence holds no whole row";
            break;
        case StartResult::noMemory:
            error = "not enough memory for the mixer's tables";
            break;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ParseCount(std::string_view text) {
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

struct RenderRequest {
    std::string command;  // "render" or "play"
    std::string input;
    std::string output;
    std::optional<std::uint64_t> samples;
    std::uint32_t loops = 1;
    bool raw = false;
};

// Parses the arguments after "render" or "play" (which has no -o and no --raw); returns an
// error message, empty when they are good.
std::string ParseRequest(const std::vector<std::string>& args, RenderRequest& request) {
    const bool writesFile = request.command == "render";
    bool lengthGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--raw" && writesFile) {
            request.raw = true;
            continue;
        }
        if ((arg == "-o" && writesFile) || arg == "--seconds" || arg == "--samples" ||
            arg == "--loops") {
            if (!hasValue) {
                return arg + " needs a value";
            }
            const std::string& value = args[++i];
            if (arg == "-o") {
                request.output = value;
                continue;
            }
            if (lengthGiven) {
                return "give only one of --seconds, --samples and --loops";
            }
            lengthGiven = true;
            if (arg == "--seconds") {
                char* end = nullptr;
                const double seconds = std::strtod(value.c_str(), &end);
                if (end == value.c_str() || *end != '\0' || !(seconds >= 0) ||
                    seconds * kSampleRate > static_cast<double>(kMaxSamples)) {
                    return "--seconds needs a number of seconds from 0 to the size a WAV file can "
                           "hold";
                }
                request.samples = static_cast<std::uint64_t>(std::llround(seconds * kSampleRate));
            } else if (arg == "--samples") {
                request.samples = ParseCount(value);
                if (!request.samples || *request.samples > kMaxSamples) {
                    return "--samples needs a whole number up to the size a WAV file can hold";
                }
            } else {
                const auto loops = ParseCount(value);
                if (!loops || *loops < 1 || *loops > 1000) {
                    return "--loops needs a whole number from 1 to 1000";
                }
                request.loops = static_cast<std::uint32_t>(*loops);
            }
            continue;
        }
        if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return "unknown option " + arg;
        }
        if (!request.input.empty()) {
            return "only one input file, please";
        }
        request.input = arg;
    }
    if (request.input.empty()) {
        return request.command + " needs an input file";
    }
    if (writesFile && request.output.empty()) {
        return "render needs -o OUT";
    }
    return {};
}

// The samples asked for: a count, or the length of the passes the tune's sequence takes.
std::uint64_t RequestedSamples(const RenderRequest& request, const ModuleImage& image) {
    if (request.samples) {
        return *request.samples;
    }
    return static_cast<std::uint64_t>(MeasurePasses(image.view(), request.loops).ticks) *
           kSamplesPerTick;
}

void WriteRender(std::FILE* out, const ModuleImage& image, std::uint64_t samples, bool raw) {
    if (!raw) {
        WriteWavHeader(out, kSampleRate, samples);
    }
    RenderSamples(image.view(), samples, [out](std::span<const std::int16_t> chunk) {
        WriteSamples(out, chunk);
        return true;
    });
}

int Render(const std::vector<std::string>& args) {
    RenderRequest request;
    request.command = "render";
    if (const std::string problem = ParseRequest(args, request); !problem.empty()) {
        return UsageError(problem);
    }
    std::string error;
    const std::optional<ModuleImage> image = LoadModule(request.input, error);
    if (!image) {
        return Fail(error);
    }
    const std::uint64_t samples = RequestedSamples(request, *image);

    if (request.output == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        WriteRender(stdout, *image, samples, request.raw);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            return Fail("cannot write to standard output: " + std::string(std::strerror(errno)));
        }
        return 0;
    }
    // Written under a temporary name and renamed when complete, so that a failed render
    // leaves no partial file behind.
    const std::string partial = request.output + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr) {
        return Fail("cannot write " + request.output + ": " + std::strerror(errno));
    }
    WriteRender(out, *image, samples, request.raw);
    const bool written = std::ferror(out) == 0;
    const int writeErrno = errno;
    if (std::fclose(out) != 0 || !written) {
        std::remove(partial.c_str());
        return Fail("cannot write " + request.output + ": " + std::strerror(writeErrno));
    }
    std::error_code renameError;
    std::filesystem::rename(partial, request.output, renameError);
    if (renameError) {
        std::remove(partial.c_str());
        return Fail("cannot write " + request.output + ": " + renameError.message());
    }
    return 0;
}

int Play(const std::vector<std::string>& args) {
    RenderRequest request;
    request.command = "play";
    if (const std::string problem = ParseRequest(args, request); !problem.empty()) {
        return UsageError(problem);
    }
#ifdef FC14_PLAYS_SOUND
    std::string error;
    const std::optional<ModuleImage> image = LoadModule(request.input, error);
    if (!image) {
        return Fail(error);
    }
    if (PlayThroughDevice(image->view(), RequestedSamples(request, *image), error) == 0) {
        return Fail(error);
    }
    return 0;
#else
    return Fail("this build of fc14 cannot play sound; render to a WAV file instead");
#endif
}

std::string ListNumbers(const auto& used, std::size_t first, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (!used[first + i]) {
            continue;
        }
        std::size_t last = i;
        while (last + 1 < count && used[first + last + 1]) {
            ++last;
        }
        text += (text.empty() ? "" : ", ") + std::to_string(i);
        if (last > i) {
            // Appended in two steps: "-" + std::to_string(...) trips a false -Wrestrict in the
            // i686 cross compiler (GCC 12).
            text += '-';
            text += std::to_string(last);
        }
        i = last;
    }
    return text.empty() ? "none" : text;
}

std::string Duration(std::uint32_t ticks) {
    const std::uint32_t seconds = ticks / kTickRate;
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    return text;
}

int Info(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        return UsageError("info needs exactly one input file");
    }
    std::string error;
    const std::optional<ModuleImage> image = LoadModule(args[0], error);
    if (!image) {
        return Fail(error);
    }
    const ModuleAnalysis analysis = AnalyseModule(image->view());
    const PassLength pass = MeasurePasses(image->view(), 1);

    std::printf("file: %s (%zu bytes)\n", args[0].c_str(), image->size);
    std::printf("sequence rows: %u\n", analysis.rows);
    std::printf("initial speed: %u ticks per row\n", analysis.initialSpeed);
    std::printf("one pass: %s%s (%u ticks)\n", pass.complete ? "" : "more than ",
                Duration(pass.ticks).c_str(), pass.ticks);
    std::printf("patterns used: %s\n", ListNumbers(analysis.patternsUsed, 0, 256).c_str());
    std::printf("volume sequences used: %s\n",
                ListNumbers(analysis.volumeSequencesUsed, 0, 256).c_str());
    std::printf("frequency sequences used: %s\n",
                ListNumbers(analysis.frequencySequencesUsed, 0, 256).c_str());
    std::printf("sample slots:\n");
    for (std::size_t i = 0; i < analysis.slots.size(); ++i) {
        const SampleSlotInfo& slot = analysis.slots[i];
        std::printf("  %zu: ", i);
        if (slot.holdsPack) {
            std::printf("sample pack, %u words; entries used: %s", slot.length,
                        ListNumbers(analysis.packEntriesUsed[i], 0, 256).c_str());
        } else if (slot.length == 0) {
            std::printf("empty");
        } else {
            std::printf("%u words, repeat from byte %u for %u words", slot.length, slot.repeatStart,
                        slot.repeatLength);
        }
        std::printf("%s\n", analysis.instrumentsUsed[i] ? " (played)" : "");
    }
    std::printf("waveforms used:");
    bool anyWaveform = false;
    for (std::size_t w = 0; w < analysis.waveLengths.size(); ++w) {
        if (analysis.instrumentsUsed[10 + w]) {
            std::printf("%s %zu (%u words)", anyWaveform ? "," : "", w, analysis.waveLengths[w]);
            anyWaveform = true;
        }
    }
    std::printf("%s\n", anyWaveform ? "" : " none");
    const std::vector<std::string> broken = FindBrokenLimits(image->view(), analysis);
    if (broken.empty()) {
        std::printf("limits: well formed, every limit of the format holds\n");
    } else {
        std::printf("limits: %zu broken, the file is damaged:\n", broken.size());
        for (const std::string& line : broken) {
            std::printf("  %s\n", line.c_str());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return UsageError("say what to do");
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("fc14 %s\n", kVersion);
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "render") {
        return Render(rest);
    }
    if (args[0] == "info") {
        return Info(rest);
    }
    if (args[0] == "play") {
        return Play(rest);
    }
    return UsageError("unknown command " + args[0]);
}
