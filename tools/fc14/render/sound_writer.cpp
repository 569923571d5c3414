// A render through the writer of its format, one render call of the library at a time.
#include "sound_writer.h"

#include <array>
#include <span>

namespace fc14tool {

std::string WriteSound(std::FILE* out, const SoundFormat& format, zantor_tune* tune,
                       std::uint64_t frames, const std::string& title) {
    SoundTarget target;
    target.out = out;
    zantor_output(tune, &target.rate, &target.channels);
    target.frames = frames;
    target.title = title;
    target.encoder = std::string("fc14 ") + zantor_version();
    const SoundWriter& writer = format.writer;
    SoundStream stream{out, target.channels, nullptr};
    std::string error;
    if (!writer.open(stream, target, error)) {
        return std::ferror(out) != 0 ? std::string() : error;
    }
    // The piece is the caller's own, as a batch renders on several threads at once.
    std::array<std::int16_t, 16384> piece;  // one render call of the library
    bool written = true;
    for (std::size_t n = 0;
         written &&
         zantor_render(tune, piece.data(), piece.size() / target.channels, &n) == ZANTOR_OK &&
         n > 0;) {
        written = writer.write(
            stream, std::span<const std::int16_t>(piece.data(), n * target.channels), error);
    }
    std::string closing;
    if (!writer.close(stream, closing) && written) {
        error = closing;
    }
    // An encoder names a failed write of the file in its own terms; the system's reason, which
    // CommitOutput gives as for any file, says more.
    return std::ferror(out) != 0 ? std::string() : error;
}

}  // namespace fc14tool
