// A render in each output format: a RIFF/WAVE file, a FLAC stream or bare little-endian samples.
#include "sound_writer.h"

#include <array>
#include <span>

#include "flac_writer.h"
#include "wav_writer.h"

namespace fc14tool {

namespace {

// Renders the whole length, handing each piece to `write` until it fails. The piece is the
// caller's own, as a batch renders on several threads at once.
template <typename Write>
void RenderPieces(zantor_tune* tune, std::uint32_t channels, Write write) {
    std::array<std::int16_t, 16384> piece;  // one render call of the library
    for (std::size_t n = 0;
         zantor_render(tune, piece.data(), piece.size() / channels, &n) == ZANTOR_OK && n > 0 &&
         write(std::span<const std::int16_t>(piece.data(), n * channels));) {
    }
}

std::string WriteFlac(std::FILE* out, zantor_tune* tune, std::uint32_t rate, std::uint32_t channels,
                      const std::string& title) {
    std::string error;
    const FlacTags tags{.title = title, .software = std::string("fc14 ") + zantor_version()};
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

}  // namespace

std::string FormatExtension(const std::string& format) {
    return "." + format;
}

std::string WriteSound(std::FILE* out, const std::string& format, zantor_tune* tune,
                       std::uint64_t frames, const std::string& title) {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    if (format == "flac") {
        return WriteFlac(out, tune, rate, channels, title);
    }
    if (format == "wav") {
        WriteWavHeader(out, rate, channels, frames);
    }
    RenderPieces(tune, channels, [out](std::span<const std::int16_t> samples) {
        WriteSamples(out, samples);
        return std::ferror(out) == 0;
    });
    return {};
}

}  // namespace fc14tool
