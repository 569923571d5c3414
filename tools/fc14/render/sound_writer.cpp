// A render in each output format: a RIFF/WAVE file or bare little-endian samples.
#include "sound_writer.h"

#include <array>
#include <span>

#include "tool_tune.h"
#include "wav_writer.h"

namespace fc14tool {

std::string FormatExtension(const std::string& format) {
    return "." + format;
}

void WriteSound(std::FILE* out, const std::string& format, zantor_tune* tune,
                std::uint64_t samples) {
    if (format == "wav") {
        WriteWavHeader(out, kSampleRate, samples);
    }
    std::array<std::int16_t, 16384> piece;  // one render call of the library
    for (std::size_t n = 0; std::ferror(out) == 0 &&
                            zantor_render(tune, piece.data(), piece.size(), &n) == ZANTOR_OK &&
                            n > 0;) {
        WriteSamples(out, std::span<const std::int16_t>(piece.data(), n));
    }
}

}  // namespace fc14tool
