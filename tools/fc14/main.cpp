// fc14: renders Future Composer 1.4 modules to WAV files, plays them, and tells what a module
// holds.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "load_module.h"
#include "module_analysis.h"
#include "module_limits.h"
#include "output_file.h"
#ifdef FC14_PLAYS_SOUND
#include "play_files.h"
#endif
#include "playback.h"
#include "render_session.h"
#include "replay/module_image.h"
#include "wav_writer.h"

namespace {

using namespace fc14tool;

constexpr const char* kVersion = "1.0.0";

constexpr const char* kUsage =
    "usage: fc14 render IN -o OUT.wav [LENGTH] [--mute VOICES] [--fade S] [--raw]\n"
    "       fc14 play FILE... [LENGTH] [--mute VOICES] [--fade S] [--quiet]\n"
    "       fc14 info IN\n"
    "LENGTH: --seconds S | --samples N | --loops N (default: one pass; play: --loops 0 for ever)\n"
    "\n"
    "render  writes 22050 Hz mono 16-bit PCM as a WAV file (--raw: bare little-endian\n"
    "        samples; -o -: standard output). Without a length it renders one pass of\n"
    "        the tune; --loops N renders N passes; both stop at one hour.\n"
    "play    plays the files one after another through the default sound device, exactly as\n"
    "        render would write them. On a terminal it shows what plays and takes keys:\n"
    "        space pause, n next, p previous, left/right seek 10 s, 1-4 mute a voice, q quit.\n"
    "info    lists what the module holds and what its tune uses, and how long one pass is.\n"
    "--mute 1,3  leaves voices 1 and 3 out;  --fade S  fades the last S seconds out.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "fc14: %s\n", message.c_str());
    return 1;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "fc14: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Stops at the first write that fails, which CommitOutput then reports.
void WriteRender(std::FILE* out, const ModuleImage& image, const Request& request) {
    const std::uint64_t samples = RequestedSamples(request, image.view());
    if (!request.raw) {
        WriteWavHeader(out, kSampleRate, samples);
    }
    mutedVoices = request.mutedVoices;
    RenderSamples(image.view(), samples, request.fadeSamples,
                  [out](std::span<const std::int16_t> chunk) {
                      WriteSamples(out, chunk);
                      return std::ferror(out) == 0;
                  });
}

int Render(const std::vector<std::string>& args) {
    Request request;
    request.command = "render";
    if (const std::string problem = ParseRequest(args, request); !problem.empty()) {
        return UsageError(problem);
    }
    std::string error;
    const std::optional<ModuleImage> image = LoadModule(request.inputs[0], error);
    if (!image) {
        return Fail(error);
    }
    OutputFile output;
    if (!OpenOutput(request.output, request.inputs[0], output, error)) {
        return Fail(error);
    }
    WriteRender(output.stream, *image, request);
    if (!CommitOutput(output, error)) {
        return Fail(error);
    }
    return 0;
}

int Play(const std::vector<std::string>& args) {
    Request request;
    request.command = "play";
    if (const std::string problem = ParseRequest(args, request); !problem.empty()) {
        return UsageError(problem);
    }
#ifdef FC14_PLAYS_SOUND
    return PlayFiles(request);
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
                Minutes(std::uint64_t{pass.ticks} * kSamplesPerTick).c_str(), pass.ticks);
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
