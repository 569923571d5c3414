// A render through the writer of its format, one render call of the library at a time, into one
// file or one file a voice.
#include "sound_writer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace fc14tool {

namespace {

// The samples of one render call of the library.
constexpr std::size_t kPieceSamples = 16384;

}  // namespace

std::string WriteSoundParts(std::span<const SoundPart> parts, const SoundFormat& format,
                            zantor_tune* tune, std::uint64_t frames, std::size_t& failed) {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    const SoundWriter& writer = format.writer;
    std::vector<SoundStream> streams;
    std::string error;
    failed = 0;
    for (const SoundPart& part : parts) {
        SoundTarget target;
        target.out = part.out;
        target.rate = rate;
        target.channels = part.voice == kWholeSound ? channels : 1;
        target.frames = frames;
        target.title = part.title;
        target.encoder = std::string("fc14 ") + zantor_version();
        streams.push_back({part.out, target.channels, nullptr});
        if (!writer.open(streams.back(), target, error)) {
            streams.pop_back();
            failed = streams.size();
            break;
        }
    }
    const bool voicesApart = std::any_of(parts.begin(), parts.end(), [](const SoundPart& part) {
        return part.voice != kWholeSound;
    });
    // The pieces are the caller's own, as a batch renders on several threads at once.
    const std::size_t pieceFrames = kPieceSamples / channels;
    std::vector<std::int16_t> whole(kPieceSamples);
    std::vector<std::vector<std::int16_t>> voices(voicesApart ? 4 : 0,
                                                  std::vector<std::int16_t>(pieceFrames));
    std::array<std::int16_t*, 4> voiceSamples{};
    for (std::size_t v = 0; v < voices.size(); ++v) {
        voiceSamples[v] = voices[v].data();
    }
    bool written = streams.size() == parts.size();
    for (std::size_t n = 0; written;) {
        const zantor_status status =
            voicesApart
                ? zantor_render_voices(tune, whole.data(), voiceSamples.data(), pieceFrames, &n)
                : zantor_render(tune, whole.data(), pieceFrames, &n);
        if (status != ZANTOR_OK) {
            error = std::string("cannot render: ") + zantor_status_message(status);
            break;
        }
        if (n == 0) {
            break;
        }
        for (std::size_t i = 0; written && i < parts.size(); ++i) {
            const int voice = parts[i].voice;
            const std::span<const std::int16_t> samples =
                voice == kWholeSound ? std::span<const std::int16_t>(whole.data(), n * channels)
                                     : std::span<const std::int16_t>(voiceSamples[voice], n);
            written = writer.write(streams[i], samples, error);
            failed = i;
        }
    }
    for (std::size_t i = 0; i < streams.size(); ++i) {
        std::string closing;
        if (!writer.close(streams[i], closing) && error.empty()) {
            error = closing;
            failed = i;
        }
    }
    // An encoder names a failed write of the file in its own terms; the system's reason, which
    // CommitOutput gives as for any file, says more.
    const bool fileFailed = std::any_of(parts.begin(), parts.end(), [](const SoundPart& part) {
        return std::ferror(part.out) != 0;
    });
    return fileFailed ? std::string() : error;
}

}  // namespace fc14tool
