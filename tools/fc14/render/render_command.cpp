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
#include "load_module.h"
#include "output_file.h"
#include "report.h"
#include "run_command.h"
#include "sound_writer.h"
#include "usage.h"

namespace fc14tool {

namespace {

namespace fs = std::filesystem;

// Writes the render of the loaded tune of `input` to `outputName`. Returns its length in samples,
// or nothing with `error` set.
std::optional<std::uint64_t> RenderTo(const std::string& outputName, const std::string& input,
                                      zantor_tune* tune, const Request& request,
                                      std::string& error) {
    OutputFile output;
    if (!OpenOutput(outputName, input, output, error)) {
        return std::nullopt;
    }
    const std::uint64_t samples = RequestedSamples(request, tune);
    zantor_set_length(tune, samples, request.fadeSamples);
    zantor_set_mutes(tune, request.mutedVoices);
    WriteSound(output.stream, request.format, tune, samples);
    if (!CommitOutput(output, error)) {
        return std::nullopt;
    }
    return samples;
}

int RenderOne(const Request& request) {
    const std::string& input = request.inputs[0];
    std::string error;
    const std::optional<LoadedModule> module = LoadModule(input, error);
    if (!module) {
        return Fail(error);
    }
    zantor_tune* tune = module->tune.get();
    if (const std::string damage = DamageNotice(input, tune); !damage.empty() && !request.quiet) {
        Say(damage);
    }
    return RenderTo(request.output, input, tune, request, error) ? 0 : Fail(error);
}

// Where a batch writes the render of `file`: its path inside its folder, under the output
// folder, with the format's extension in place of its own.
std::string OutputPathOf(const BatchInput& file, const Request& request) {
    fs::path relative(file.relative);
    relative.replace_extension(FormatExtension(request.format));
    return (fs::path(request.outputFolder) / relative).lexically_normal().string();
}

BatchResult RenderFile(const BatchInput& file, const std::string& outputName,
                       const Request& request, const BatchSay& say) {
    std::error_code unseen;
    if (!request.force && fs::exists(fs::symlink_status(outputName, unseen))) {
        return {BatchOutcome::skipped, outputName + " is already there; --force replaces it", 0};
    }
    std::string error;
    bool notAModule = false;
    const std::optional<LoadedModule> module = LoadModule(file.path, error, say, &notAModule);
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
    fs::create_directories(fs::path(outputName).parent_path(), noFolder);
    if (noFolder) {
        return {BatchOutcome::failed, "cannot write " + outputName + ": " + noFolder.message(), 0};
    }
    const std::optional<std::uint64_t> samples =
        RenderTo(outputName, file.path, tune, request, error);
    if (!samples) {
        return {BatchOutcome::failed, error, 0};
    }
    return {BatchOutcome::done, "wrote " + outputName, *samples};
}

int RenderBatch(const Request& request) {
    std::vector<BatchInput> files;
    if (const std::string problem = ListBatchInputs(request.inputs, request.recursive, files);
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
