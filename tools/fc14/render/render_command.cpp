// Renders the asked-for length of a module through the library and writes it out.
#include "render_command.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "command_line.h"
#include "load_module.h"
#include "report.h"
#include "run_command.h"
#include "usage.h"
#include "wav_writer.h"

namespace fc14tool {

namespace {

void WriteRender(std::FILE* out, zantor_tune* tune, const Request& request) {
    const std::uint64_t samples = RequestedSamples(request, tune);
    if (!request.raw) {
        WriteWavHeader(out, kSampleRate, samples);
    }
    zantor_set_length(tune, samples, request.fadeSamples);
    zantor_set_mutes(tune, request.mutedVoices);
    static std::array<std::int16_t, 16384> piece;
    for (std::size_t n = 0;
         zantor_render(tune, piece.data(), piece.size(), &n) == ZANTOR_OK && n > 0;) {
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
    if (request.output == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        WriteRender(stdout, tune, request);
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
    WriteRender(out, tune, request);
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

}  // namespace

int RenderCommand(const std::vector<std::string>& args) {
    return RunCommand("render", args, RenderHelp, Render);
}

}  // namespace fc14tool
