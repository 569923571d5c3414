// Renders the asked-for length of a module through the library and writes it out: one module to
// -o OUT, or a batch of them into the folder -d OUTDIR; with --stems, each voice to a file of its
// own.
#include "render_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "batch_inputs.h"
#include "batch_platform.h"
#include "batch_run.h"
#include "command_line.h"
#include "file_names.h"
#include "load_module.h"
#include "output_file.h"
#include "output_name.h"
#include "report.h"
#include "run_command.h"
#include "sound_formats.h"
#include "sound_writer.h"
#include "stem_names.h"
#include "usage.h"

namespace fc14tool {

namespace {

// Why a file of `written`'s format cannot hold the length the request asks for (a WAV's data
// chunk counts bytes in 32 bits), or "" when it can; the formats without that limit are named.
std::string LengthProblem(const Request& request, const SoundFormat& written) {
    const zantor_output_format sound = OutputFormatOf(request);
    if (!written.sizeLimited || !request.samples ||
        *request.samples * sound.channels <= kMaxSamples) {
        return {};
    }
    std::vector<std::string> labels;
    std::vector<std::string> names;
    for (const SoundFormat& format : SoundFormats()) {
        if (format.writer.available && !format.sizeLimited) {
            labels.emplace_back(format.label);
            names.emplace_back(format.name);
        }
    }
    return "the length is longer than a WAV file holds at " + std::to_string(sound.rate) + " Hz" +
           (sound.channels == 2 ? " in stereo" : "") + " (at most " +
           std::to_string(kMaxSamples / sound.channels) + " frames); " + ChoiceOf(labels, "and") +
           " take it (--format " + ChoiceOf(names) + ")";
}

namespace fs = std::filesystem;

// Why `format` cannot be written to `target` by this build, or nothing.
std::string Refusal(const SoundFormat& format, const std::string& target) {
    if (format.writer.available) {
        return {};
    }
    std::vector<std::string> labels;
    for (const SoundFormat& other : SoundFormats()) {
        if (other.writer.available) {
            labels.emplace_back(other.label);
        }
    }
    return "cannot write " + std::string(format.label) + " to " + target +
           ": this build of fc14 writes " + ChoiceOf(labels, "and") + " only";
}

// What a single render writes to `output`: --format or --raw when given; WAV for standard output
// and for a device or a pipe; else what the file name's extension says. Returns nothing, with
// `error` set, for a name that says no format, or a format this build does not write.
const SoundFormat* OutputFormat(const Request& request, const std::string& output,
                                std::string& error) {
    const SoundFormat* format = FindSoundFormat(request.format);
    std::error_code unknown;
    const fs::path name = PathOf(output);
    if (format == nullptr) {
        if (output == "-" || (fs::exists(name, unknown) && !fs::is_regular_file(name, unknown))) {
            format = &SoundFormats().front();
        } else {
            format = SoundFormatOfName(output);
        }
    }
    if (format == nullptr) {
        error = "cannot tell what to write to " + output + ": name it " +
                ChoiceOf(NamedFormatExtensions()) + ", or give --format " +
                ChoiceOf(SoundFormatNames(true));
        return nullptr;
    }
    error = Refusal(*format, output);
    return error.empty() ? format : nullptr;
}

// The title a render of the module read from `input` is tagged with: its file name without a
// module's extension, as the output is named; none for standard input.
std::string TitleOf(const std::string& input) {
    if (input == "-") {
        return {};
    }
    return NameOf(OutputNameFor(PathOf(input).filename(), ""));
}

// One file a render writes: its name, the part of the sound it takes, and its output once open.
struct Destination {
    std::string name;
    int voice = kWholeSound;
    OutputFile output;
};

// Opens every destination to take the render of `input`; when one cannot be, gives up those
// opened and returns false with `error` set.
bool OpenAll(std::vector<Destination>& files, const std::string& input, std::string& error) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!OpenOutput(files[i].name, input, files[i].output, error)) {
            for (std::size_t j = 0; j < i; ++j) {
                AbandonOutput(files[j].output);
            }
            return false;
        }
    }
    return true;
}

void AbandonAll(std::vector<Destination>& files) {
    for (Destination& file : files) {
        AbandonOutput(file.output);
    }
}

// Puts the rendered files in their places. A file whose write failed is reported and every file
// given up, since the render stopped there and the others are cut short too; when a file cannot
// be put in its place, the ones after it are given up, and those before stay, each complete.
bool CommitAll(std::vector<Destination>& files, std::string& error) {
    // A write that fails only as it leaves the stream's buffer is seen before any file is put in
    // its place.
    for (const Destination& file : files) {
        std::fflush(file.output.stream);
    }
    const auto broken = std::find_if(files.begin(), files.end(), [](const Destination& file) {
        return std::ferror(file.output.stream) != 0;
    });
    bool committed = broken == files.end() || CommitOutput(broken->output, error);
    for (Destination& file : files) {
        if (file.output.stream == nullptr) {
            continue;
        }
        if (committed) {
            committed = CommitOutput(file.output, error);
        } else {
            AbandonOutput(file.output);
        }
    }
    return committed;
}

// The title a part of the render of `input` is tagged with: a stem's says its voice.
std::string PartTitle(const std::string& input, int voice) {
    const std::string title = TitleOf(input);
    if (voice == kWholeSound) {
        return title;
    }
    const std::string voiceName = "voice " + std::to_string(voice + 1);
    return title.empty() ? voiceName : title + " (" + voiceName + ")";
}

// Renders the loaded tune of `input` into the opened outputs in `format` and puts them in their
// places. Returns the length in frames, or nothing with `error` set and the outputs given up.
std::optional<std::uint64_t> RenderInto(std::vector<Destination>& files, const SoundFormat& format,
                                        const std::string& input, zantor_tune* tune,
                                        const Request& request, std::string& error) {
    const std::uint64_t frames = RequestedSamples(request, tune);
    zantor_set_length(tune, frames, request.fadeSamples);
    zantor_set_mutes(tune, request.mutedVoices);
    std::vector<SoundPart> parts(files.size());
    std::transform(files.begin(), files.end(), parts.begin(), [&input](const Destination& file) {
        return SoundPart{file.output.stream, file.voice, PartTitle(input, file.voice)};
    });
    std::size_t failed = 0;
    if (const std::string encoding = WriteSoundParts(parts, format, tune, frames, failed);
        !encoding.empty()) {
        error = "cannot write " + files[failed].output.name + ": " + encoding;
        AbandonAll(files);
        return std::nullopt;
    }
    if (!CommitAll(files, error)) {
        return std::nullopt;
    }
    return frames;
}

// The names of the files a render writes as one sentence lists them.
std::string NamesOf(const std::vector<Destination>& files) {
    std::vector<std::string> names(files.size());
    std::transform(files.begin(), files.end(), names.begin(),
                   [](const Destination& file) { return file.name; });
    return ChoiceOf(names, "and");
}

// The format of a file nobody named, every file of a batch among them: --format or --raw when
// given, else the first of the table.
const SoundFormat& UnnamedFormat(const Request& request) {
    const SoundFormat* format = FindSoundFormat(request.format);
    return format != nullptr ? *format : SoundFormats().front();
}

// Where one render goes: -o when given, else beside its module, under the module's name with the
// format's extension.
std::string SingleOutputName(const Request& request) {
    if (!request.output.empty()) {
        return request.output;
    }
    return NameOf(
        OutputNameFor(PathOf(request.inputs[0]), FormatExtension(UnnamedFormat(request))));
}

// The names of the stems of `module`, one for each voice not muted: in `folder` (empty: beside
// the module) after the module's name, the format's extension after ".voiceN".
std::vector<Destination> StemsNamedFor(const fs::path& module, const fs::path& folder,
                                       const Request& request) {
    const std::string extension = FormatExtension(UnnamedFormat(request));
    std::vector<Destination> files;
    for (const int voice : StemVoices(request.mutedVoices)) {
        // An empty folder leaves the name as it is: beside the module.
        const fs::path stem = folder / StemNameFor(module, voice, extension);
        files.push_back({NameOf(stem.lexically_normal()), voice, {}});
    }
    return files;
}

// Where one render goes: the whole sound to SingleOutputName; stems by the pattern -o gives, or
// in the folder it names, or beside the module.
std::vector<Destination> SingleDestinations(const Request& request) {
    if (!request.stems) {
        return {{SingleOutputName(request), kWholeSound, {}}};
    }
    if (IsStemPattern(request.output)) {
        const std::vector<int> voices = StemVoices(request.mutedVoices);
        std::vector<Destination> files(voices.size());
        std::transform(voices.begin(), voices.end(), files.begin(), [&request](int voice) {
            return Destination{StemOfPattern(request.output, voice), voice, {}};
        });
        return files;
    }
    const fs::path module = PathOf(request.inputs[0]);
    return request.output.empty()
               ? StemsNamedFor(module, {}, request)
               : StemsNamedFor(module.filename(), PathOf(request.output), request);
}

// What is wrong with the -o of a render's stems, or nothing: it is a pattern with %v, or a
// folder; a name that asks for a sound file is a pattern without its placeholder.
std::string StemsOutputProblem(const Request& request) {
    const std::string& output = request.output;
    if (!request.stems || output.empty() || IsStemPattern(output)) {
        return {};
    }
    const std::string pattern = "-o with " + std::string(kVoicePlaceholder) +
                                " for the voice number (such as tune." +
                                std::string(kVoicePlaceholder) + ".wav)";
    if (output == "-") {
        return "--stems writes a file for each voice, not standard output: give a folder, or " +
               pattern;
    }
    if (request.inputs[0] == "-") {
        return "--stems of standard input, which has no name to give them, needs " + pattern;
    }
    std::error_code notFolder;
    if (SoundFormatOfName(output) != nullptr && !fs::is_directory(PathOf(output), notFolder)) {
        return "--stems writes a file for each voice: " + output + " needs " +
               std::string(kVoicePlaceholder) + " for the voice number, or name a folder";
    }
    return {};
}

int RenderOne(const Request& request) {
    if (const std::string problem = StemsOutputProblem(request); !problem.empty()) {
        return UsageError(problem, "render");
    }
    const std::string& input = request.inputs[0];
    std::string error;
    const zantor_output_format sound = OutputFormatOf(request);
    const std::optional<LoadedModule> module = LoadModule(input, error, Say, &sound);
    if (!module) {
        return Fail(error);
    }
    zantor_tune* tune = module->tune.get();
    if (const std::string damage = DamageNotice(input, tune); !damage.empty() && !request.quiet) {
        Say(damage);
    }
    if (request.stems && !request.output.empty() && !IsStemPattern(request.output)) {
        std::error_code noFolder;
        fs::create_directories(PathOf(request.output), noFolder);
        if (noFolder) {
            return Fail("cannot write the stems into " + request.output + ": " +
                        noFolder.message());
        }
    }
    std::vector<Destination> files = SingleDestinations(request);
    if (!OpenAll(files, input, error)) {
        // A name fc14 chose, in a folder that may not take it (a read-only collection).
        return Fail(request.output.empty() ? error + "; -o names another place" : error);
    }
    // Told after the outputs are known not to be the input, before a byte is written.
    const SoundFormat* format = OutputFormat(request, files.front().name, error);
    if (format == nullptr) {
        AbandonAll(files);
        return Fail(error);
    }
    if (const std::string tooLong = LengthProblem(request, *format); !tooLong.empty()) {
        AbandonAll(files);
        return UsageError(tooLong, "render");
    }
    return RenderInto(files, *format, input, tune, request, error) ? 0 : Fail(error);
}

// Where a batch writes the render of `file`: its path inside its folder, under the output
// folder, named as a render nobody named; its stems likewise.
std::vector<Destination> BatchDestinations(const BatchInput& file, const Request& request) {
    const fs::path folder = PathOf(request.outputFolder);
    if (request.stems) {
        return StemsNamedFor(PathOf(file.relative), folder, request);
    }
    const fs::path relative =
        OutputNameFor(PathOf(file.relative), FormatExtension(UnnamedFormat(request)));
    return {{NameOf((folder / relative).lexically_normal()), kWholeSound, {}}};
}

BatchResult RenderFile(const BatchInput& file, std::vector<Destination> outputs,
                       const Request& request, const BatchSay& say) {
    if (!file.passedBy.empty()) {
        return {BatchOutcome::skipped, PassedByLine(file), 0};
    }
    // A file already there stays unless forced: of stems, those missing are written.
    std::vector<Destination> missing;
    for (Destination& output : outputs) {
        std::error_code unseen;
        if (request.force || !fs::exists(fs::symlink_status(PathOf(output.name), unseen))) {
            missing.push_back(std::move(output));
        }
    }
    if (missing.empty()) {
        return {BatchOutcome::kept,
                NamesOf(outputs) + (outputs.size() == 1 ? " is" : " are") +
                    " already there; --force replaces " + (outputs.size() == 1 ? "it" : "them"),
                0};
    }
    std::string error;
    bool notAModule = false;
    const zantor_output_format sound = OutputFormatOf(request);
    const std::optional<LoadedModule> module =
        LoadModule(file.path, error, say, &sound, &notAModule);
    if (!module) {
        if (notAModule && !file.named) {
            return {BatchOutcome::skipped, error + "; skipped", 0};
        }
        return {BatchOutcome::failed, error, 0};
    }
    zantor_tune* tune = module->tune.get();
    if (const std::string damage = DamageNotice(file.path, tune); !damage.empty()) {
        say(damage);
    }
    const std::string& first = missing.front().name;
    std::error_code noFolder;
    fs::create_directories(PathOf(first).parent_path(), noFolder);
    if (noFolder) {
        return {BatchOutcome::failed, "cannot write " + first + ": " + noFolder.message(), 0};
    }
    if (!OpenAll(missing, file.path, error)) {
        return {BatchOutcome::failed, error, 0};
    }
    const std::optional<std::uint64_t> frames =
        RenderInto(missing, UnnamedFormat(request), file.path, tune, request, error);
    if (!frames) {
        return {BatchOutcome::failed, error, 0};
    }
    // The summary counts the sound in samples of the exact rate, whatever rate the file has.
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    return {BatchOutcome::done, "wrote " + NamesOf(missing), *frames * kSampleRate / rate};
}

int RenderBatch(const Request& request) {
    if (const std::string refusal = Refusal(UnnamedFormat(request), request.outputFolder);
        !refusal.empty()) {
        return Fail(refusal);
    }
    if (const std::string tooLong = LengthProblem(request, UnnamedFormat(request));
        !tooLong.empty()) {
        return UsageError(tooLong, "render");
    }
    std::vector<BatchInput> files;
    if (const std::string problem = ListBatchInputs(
            request.inputs, request.recursive ? FolderReading::allDepths : FolderReading::refused,
            files);
        !problem.empty()) {
        return Fail(problem);
    }
    // Two inputs that would write one file are told before anything is written.
    std::vector<std::vector<Destination>> outputs;
    std::map<std::string, std::size_t> writer;
    for (std::size_t i = 0; i < files.size(); ++i) {
        outputs.push_back(BatchDestinations(files[i], request));
        for (const Destination& output : outputs.back()) {
            const auto [first, isNew] = writer.emplace(output.name, i);
            if (!isNew) {
                return Fail(files[first->second].path + " and " + files[i].path +
                            " would both be written to " + output.name);
            }
        }
    }
    BatchSettings settings;
    settings.jobs = request.jobs > 0 ? request.jobs : CoreCount();
    settings.quiet = request.quiet;
    settings.verbose = request.verbose;
    settings.doneWord = "written";
    settings.job = [&](std::size_t i, const BatchSay& say) {
        return RenderFile(files[i], outputs[i], request, say);
    };
    return RunBatch(files, settings);
}

int Render(const Request& request) {
    return IsBatch(request) ? RenderBatch(request) : RenderOne(request);
}

}  // namespace

int RenderCommand(const std::vector<std::string>& args) {
    return RunCommand("render", args, RenderHelp, Render);
}

}  // namespace fc14tool
