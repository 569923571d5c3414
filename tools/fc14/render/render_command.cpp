// Renders the asked-for length of a module through the library and writes it out.
#include "render_command.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "command_line.h"
#include "flac_writer.h"
#include "load_module.h"
#include "output_file.h"
#include "report.h"
#include "run_command.h"
#include "usage.h"
#include "wav_writer.h"

namespace fc14tool {

namespace {

enum class OutputType { wav, flac, raw };

// What a render writes: --format or --raw when given; WAV for standard output and for a device
// or a pipe; else what the file name's extension says. Returns nothing, with `error` set, for an
// extension that is neither .wav nor .flac, or FLAC from a build without it.
std::optional<OutputType> OutputTypeOf(const Request& request, std::string& error) {
    std::optional<OutputType> type;
    std::error_code unknown;
    const std::filesystem::path name(request.output);
    if (request.format == "flac") {
        type = OutputType::flac;
    } else if (request.format == "raw" || request.raw) {
        type = OutputType::raw;
    } else if (request.format == "wav" || request.output == "-" ||
               (std::filesystem::exists(name, unknown) &&
                !std::filesystem::is_regular_file(name, unknown))) {
        type = OutputType::wav;
    } else if (name.extension() == ".wav" || name.extension() == ".WAV") {
        type = OutputType::wav;
    } else if (name.extension() == ".flac" || name.extension() == ".FLAC") {
        type = OutputType::flac;
    } else {
        error = "cannot tell what to write to " + request.output +
                ": name it .wav or .flac, or give --format wav, flac or raw";
        return std::nullopt;
    }
    if (type == OutputType::flac && !FlacAvailable()) {
        error = "cannot write FLAC to " + request.output +
                ": this build of fc14 writes WAV and raw samples only";
        return std::nullopt;
    }
    return type;
}

// Renders the whole length, handing each piece to `write` until it fails.
template <typename Write>
void RenderPieces(zantor_tune* tune, std::uint32_t channels, Write write) {
    static std::array<std::int16_t, 16384> piece;  // one render call of the exact sound
    for (std::size_t n = 0;
         zantor_render(tune, piece.data(), piece.size() / channels, &n) == ZANTOR_OK && n > 0 &&
         write(std::span<const std::int16_t>(piece.data(), n * channels));) {
    }
}

// Stops at the first write that fails: a failed file write CommitOutput then reports; a failed
// encoding is returned.
std::string WriteRender(std::FILE* out, OutputType type, zantor_tune* tune,
                        const Request& request) {
    const std::uint64_t frames = RequestedSamples(request, tune);
    zantor_set_length(tune, frames, request.fadeSamples);
    zantor_set_mutes(tune, request.mutedVoices);
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    if (type != OutputType::flac) {
        if (type == OutputType::wav) {
            WriteWavHeader(out, rate, channels, frames);
        }
        RenderPieces(tune, channels, [out](std::span<const std::int16_t> samples) {
            WriteSamples(out, samples);
            return std::ferror(out) == 0;
        });
        return {};
    }
    std::string error;
    const FlacTags tags{
        .title = InputName(std::filesystem::path(request.inputs[0]).filename().string()),
        .software = std::string("fc14 ") + zantor_version()};
    FlacStream* stream = FlacOpen(out, rate, channels, tags, error);
    if (stream == nullptr) {
        return error;
    }
    bool written = true;
    RenderPieces(tune, channels, [&](std::span<const std::int16_t> samples) {
        written = FlacWrite(stream, samples, error);
        return written;
    });
    std::string closing;
    if (!FlacClose(stream, closing) && written) {
        error = closing;
        written = false;
    }
    return written ? std::string() : error;
}

int Render(const Request& request) {
    std::string error;
    const zantor_output_format format = OutputFormatOf(request);
    const std::optional<LoadedModule> module = LoadModule(request.inputs[0], error, Say, &format);
    if (!module) {
        return Fail(error);
    }
    zantor_tune* tune = module->tune.get();
    if (const std::string damage = DamageNotice(request.inputs[0], tune); !damage.empty()) {
        Say(damage);
    }
    OutputFile output;
    if (!OpenOutput(request.output, request.inputs[0], output, error)) {
        return Fail(error);
    }
    // Told after the output is known not to be the input, before a byte is written.
    const std::optional<OutputType> type = OutputTypeOf(request, error);
    if (!type) {
        AbandonOutput(output);
        return Fail(error);
    }
    if (const std::string encoding = WriteRender(output.stream, *type, tune, request);
        !encoding.empty()) {
        AbandonOutput(output);
        return Fail("cannot write " + output.name + ": " + encoding);
    }
    if (!CommitOutput(output, error)) {
        return Fail(error);
    }
    return 0;
}

}  // namespace

int RenderCommand(const std::vector<std::string>& args) {
    return RunCommand("render", args, RenderHelp, Render);
}

}  // namespace fc14tool
