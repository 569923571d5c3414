// A render through the writer of its format, one render call of the library at a time, into one
// file or one file a voice. A format whose head holds the ReplayGain has the sound measured by a
// render that is written nowhere first: the render is the same every time, and thousands of
// times faster than it plays.
#include "sound_writer.h"

#include <algorithm>
#include <vector>

#include "replay_gain.h"
#include "sound_pieces.h"

namespace fc14tool {

namespace {

// The samples of `piece` that `part` takes.
std::span<const std::int16_t> PartOf(const SoundPiece& piece, const SoundPart& part) {
    return part.voice == kWholeSound ? piece.whole
                                     : piece.voices[static_cast<std::size_t>(part.voice)];
}

// The ReplayGain comments of each part's samples, into `tags`, from a render of the whole
// length; the tune is back at its start after it. Returns "" or why it could not be measured.
std::string MeasureParts(std::span<const SoundPart> parts, zantor_tune* tune, bool voicesApart,
                         std::uint32_t rate, std::uint32_t channels,
                         std::vector<std::vector<std::pair<std::string, std::string>>>& tags) {
    std::vector<LoudnessMeter*> meters;
    std::string error;
    for (const SoundPart& part : parts) {
        meters.push_back(StartReplayGain(rate, part.voice == kWholeSound ? channels : 1));
        if (meters.back() == nullptr) {
            error = "out of memory for the loudness meter";
        }
    }
    if (error.empty()) {
        error = RenderPieces(tune, voicesApart, [&](const SoundPiece& piece) {
            for (std::size_t i = 0; i < parts.size(); ++i) {
                MeasureLoudness(meters[i], PartOf(piece, parts[i]));
            }
            return true;
        });
    }
    for (LoudnessMeter* meter : meters) {
        if (error.empty()) {
            tags.push_back(ReplayGainTags(MeasuredLoudness(meter)));
        }
        EndLoudnessMeter(meter);
    }
    if (error.empty() && zantor_seek(tune, 0) != ZANTOR_OK) {
        error = "cannot render: the tune cannot go back to its start";
    }
    return error;
}

}  // namespace

std::string WriteSoundParts(std::span<const SoundPart> parts, const SoundFormat& format,
                            zantor_tune* tune, std::uint64_t frames, std::size_t& failed) {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    zantor_output(tune, &rate, &channels);
    const SoundWriter& writer = format.writer;
    const bool voicesApart = std::any_of(parts.begin(), parts.end(), [](const SoundPart& part) {
        return part.voice != kWholeSound;
    });
    failed = 0;
    std::vector<std::vector<std::pair<std::string, std::string>>> gains;
    if (writer.gainInHead) {
        if (std::string error = MeasureParts(parts, tune, voicesApart, rate, channels, gains);
            !error.empty()) {
            return error;
        }
    }
    std::vector<SoundStream> streams;
    std::string error;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const SoundPart& part = parts[i];
        SoundTarget target;
        target.out = part.out;
        target.rate = rate;
        target.channels = part.voice == kWholeSound ? channels : 1;
        target.frames = frames;
        target.title = part.title;
        target.encoder = std::string("fc14 ") + zantor_version();
        if (writer.gainInHead) {
            target.replayGain = gains[i];
        }
        streams.push_back({part.out, target.channels, nullptr});
        if (!writer.open(streams.back(), target, error)) {
            streams.pop_back();
            failed = streams.size();
            break;
        }
    }
    if (streams.size() == parts.size()) {
        const std::string rendering = RenderPieces(tune, voicesApart, [&](const SoundPiece& piece) {
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (!writer.write(streams[i], PartOf(piece, parts[i]), error)) {
                    failed = i;
                    return false;
                }
            }
            return true;
        });
        if (error.empty()) {
            error = rendering;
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
