// The render loop every whole-length render of fc14 shares.
#include "sound_pieces.h"

#include <vector>

namespace fc14tool {

namespace {

// The samples of one render call of the library.
constexpr std::size_t kPieceSamples = 16384;

}  // namespace

std::string RenderPieces(zantor_tune* tune, bool voicesApart,
                         const std::function<bool(const SoundPiece&)>& take) {
    std::uint32_t channels = 0;
    zantor_output(tune, nullptr, &channels);
    // A render call takes its limit in frames: with 2 channels, 8192 frames fill the 16384 samples
    // exactly. A voice has one channel, so its buffer needs only that many samples.
    const std::size_t pieceFrames = kPieceSamples / channels;
    std::vector<std::int16_t> whole(kPieceSamples);
    std::vector<std::vector<std::int16_t>> voices(voicesApart ? 4 : 0,
                                                  std::vector<std::int16_t>(pieceFrames));
    std::array<std::int16_t*, 4> voiceSamples{};
    // The voice buffers are not resized after this, so these pointers hold for every render call.
    for (std::size_t v = 0; v < voices.size(); ++v) {
        voiceSamples[v] = voices[v].data();
    }
    for (;;) {
        std::size_t n = 0;
        const zantor_status status =
            voicesApart
                ? zantor_render_voices(tune, whole.data(), voiceSamples.data(), pieceFrames, &n)
                : zantor_render(tune, whole.data(), pieceFrames, &n);
        if (status != ZANTOR_OK) {
            return std::string("cannot render: ") + zantor_status_message(status);
        }
        // A good status with no frames marks the end, and `take` is not called for it.
        if (n == 0) {
            return {};
        }
        SoundPiece piece;
        // Sized by what came, not by the buffer: 100 stereo frames give 200 samples, so a short
        // piece shows nothing left from an earlier call.
        piece.whole = {whole.data(), n * channels};
        for (std::size_t v = 0; v < voices.size(); ++v) {
            piece.voices[v] = {voiceSamples[v], n};
        }
        if (!take(piece)) {
            return {};
        }
    }
}

}  // namespace fc14tool
