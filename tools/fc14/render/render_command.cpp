// Renders the asked-for length of a module through the library and writes it out.
#include "render_command.h"

#include <array>
#include <cstdio>
#include <optional>

#include "command_line.h"
#include "load_module.h"
#include "output_file.h"
#include "report.h"
#include "run_command.h"
#include "usage.h"
#include "wav_writer.h"

namespace fc14tool {

namespace {

// Stops at the first write that fails, which CommitOutput then reports.
void WriteRender(std::FILE* out, zantor_tune* tune, const Request& request) {
    const std::uint64_t samples = RequestedSamples(request, tune);
    if (!request.raw) {
        WriteWavHeader(out, kSampleRate, samples);
    }
    zantor_set_length(tune, samples, request.fadeSamples);
    zantor_set_mutes(tune, request.mutedVoices);
    static std::array<std::int16_t, 16384> piece;  // one render call of the library
    for (std::size_t n = 0; std::ferror(out) == 0 &&
                            zantor_render(tune, piece.data(), piece.size(), &n) == ZANTOR_OK &&
                            n > 0;) {
        WriteSamples(out, std::span<const std::int16_t>(piece.data(), n));
    }
}

int Render(const Request& request) {
    std::string error;
    const std::optional<LoadedModule> module = LoadModule(request.inputs[0], error);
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
    WriteRender(output.stream, tune, request);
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
