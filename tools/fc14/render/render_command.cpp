// Renders the asked-for length of a module through the library and writes it out: one module to
// -o OUT, or a batch of them into the folder -d OUTDIR.
#include "render_command.h"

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
#include "usage.h"

namespace fc14tool {

namespace {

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

// Renders the loaded tune of `input` into the opened output in `format` and puts the output in
// its place. Returns the length in frames, or nothing with `error` set and the output given up.
std::optional<std::uint64_t> RenderInto(OutputFile& output, const SoundFormat& format,
                                        const std::string& input, zantor_tune* tune,
                                        const Request& request, std::string& error) {
    const std::uint64_t frames = RequestedSamples(request, tune);
    zantor_set_length(tune, frames, request.fadeSamples);
    zantor_set_mutes(tune, request.mutedVoices);
    if (const std::string encoding =
            WriteSound(output.stream, format, tune, frames, TitleOf(input));
        !encoding.empty()) {
        AbandonOutput(output);
        error = "cannot write " + output.name + ": " + encoding;
        return std::nullopt;
    }
    if (!CommitOutput(output, error)) {
        return std::nullopt;
    }
    return frames;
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

int RenderOne(const Request& request) {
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
    const std::string outputName = SingleOutputName(request);
    OutputFile output;
    if (!OpenOutput(outputName, input, output, error)) {
        // A name fc14 chose, in a folder that may not take it (a read-only collection).
        return Fail(request.output.empty() ? error + "; -o names another place" : error);
    }
    // Told after the output is known not to be the input, before a byte is written.
    const SoundFormat* format = OutputFormat(request, outputName, error);
    if (format == nullptr) {
        AbandonOutput(output);
        return Fail(error);
    }
    if (const std::string tooLong = WavLengthProblem(request);
        format->sizeLimited && !tooLong.empty()) {
        AbandonOutput(output);
        return UsageError(tooLong, "render");
    }
    return RenderInto(output, *format, input, tune, request, error) ? 0 : Fail(error);
}

// Where a batch writes the render of `file`: its path inside its folder, under the output
// folder, named as a render nobody named.
std::string OutputPathOf(const BatchInput& file, const Request& request) {
    const fs::path relative =
        OutputNameFor(PathOf(file.relative), FormatExtension(UnnamedFormat(request)));
    return NameOf((PathOf(request.outputFolder) / relative).lexically_normal());
}

BatchResult RenderFile(const BatchInput& file, const std::string& outputName,
                       const Request& request, const BatchSay& say) {
    if (!file.passedBy.empty()) {
        return {BatchOutcome::skipped, PassedByLine(file), 0};
    }
    std::error_code unseen;
    if (!request.force && fs::exists(fs::symlink_status(PathOf(outputName), unseen))) {
        return {BatchOutcome::kept, outputName + " is already there; --force replaces it", 0};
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
    std::error_code noFolder;
    fs::create_directories(PathOf(outputName).parent_path(), noFolder);
    if (noFolder) {
        return {BatchOutcome::failed, "cannot write " + outputName + ": " + noFolder.message(), 0};
    }
    OutputFile output;
    if (!OpenOutput(outputName, file.path, output, error)) {
        return {BatchOutcome::failed, error, 0};
    }
    const std::optional<std::uint64_t> frames =
        RenderInto(output, UnnamedFormat(request), file.path, tune, request, error);
    if (!frames) {
        return {BatchOutcome::failed, error, 0};
    }
    // The summary counts the sound in samples of the exact rate, whatever rate the file has.
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    return {BatchOutcome::done, "wrote " + outputName, *frames * kSampleRate / rate};
}

int RenderBatch(const Request& request) {
    if (const std::string refusal = Refusal(UnnamedFormat(request), request.outputFolder);
        !refusal.empty()) {
        return Fail(refusal);
    }
    if (const std::string tooLong = WavLengthProblem(request);
        UnnamedFormat(request).sizeLimited && !tooLong.empty()) {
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
    std::vector<std::string> outputs;
    std::map<std::string, std::size_t> writer;
    for (std::size_t i = 0; i < files.size(); ++i) {
        outputs.push_back(OutputPathOf(files[i], request));
        const auto [first, isNew] = writer.emplace(outputs.back(), i);
        if (!isNew) {
            return Fail(files[first->second].path + " and " + files[i].path +
                        " would both be written to " + outputs.back());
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
