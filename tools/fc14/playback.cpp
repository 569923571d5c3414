// Positioned playback over the session's fixed render calls, and the linear fade-out.
#include "playback.h"

#include <algorithm>
#include <array>

#include "mixer/mixer.h"
#include "render_session.h"

namespace fc14tool {

Playback playback{};

namespace {

constexpr auto kChunk = static_cast<std::uint64_t>(kRenderChunk);

// The latest render call; its samples before chunkTaken have been handed out.
std::array<std::int16_t, kRenderChunk> chunk;
std::uint64_t chunkTaken = kChunk;

// Sample i of a length-T playback whose last F samples fade: s * (T - i) / F from T - F on, so
// the fade ends one step above silence at the last sample. Taken toward zero, as C++ divides.
std::int16_t Faded(std::int16_t sample, std::uint64_t index) {
    const std::uint64_t left = playback.length - index;
    if (left >= playback.fadeSamples) {
        return sample;
    }
    return static_cast<std::int16_t>(static_cast<std::int64_t>(sample) *
                                     static_cast<std::int64_t>(left) /
                                     static_cast<std::int64_t>(playback.fadeSamples));
}

// From a session just started: renders silently up to `position` and holds the call that
// sample is in.
void RenderUpTo(std::uint64_t position) {
    for (std::uint64_t call = 0; call < position / kChunk; ++call) {
        MixerRender(chunk.data(), kRenderChunk);
    }
    MixerRender(chunk.data(), kRenderChunk);
    chunkTaken = position % kChunk;
    playback.position = position;
}

}  // namespace

int PlaybackStart(std::span<const std::uint8_t> image, std::uint64_t length,
                  std::uint64_t fadeSamples, std::uint64_t position) {
    if (StartSession(image) != StartResult::started) {
        return 0;
    }
    playback = {.image = image,
                .length = length,
                .fadeSamples = length == kEndless ? 0 : std::min(fadeSamples, length),
                .position = 0};
    RenderUpTo(position);
    return 1;
}

void PlaybackSeek(std::uint64_t position) {
    StartSession(playback.image);
    RenderUpTo(position);
}

std::size_t PlaybackRead(std::span<std::int16_t> out) {
    const std::uint64_t left = playback.length - std::min(playback.position, playback.length);
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left));
    for (std::size_t done = 0; done < wanted;) {
        if (chunkTaken == kChunk) {
            MixerRender(chunk.data(), kRenderChunk);
            chunkTaken = 0;
        }
        const auto take =
            static_cast<std::size_t>(std::min<std::uint64_t>(wanted - done, kChunk - chunkTaken));
        for (std::size_t i = 0; i < take; ++i) {
            out[done + i] = Faded(chunk[chunkTaken + i], playback.position + i);
        }
        chunkTaken += take;
        playback.position += take;
        done += take;
    }
    return wanted;
}

void RenderSamples(std::span<const std::uint8_t> image, std::uint64_t sampleCount,
                   std::uint64_t fadeSamples,
                   const std::function<bool(std::span<const std::int16_t>)>& sink) {
    if (PlaybackStart(image, sampleCount, fadeSamples, 0) == 0) {
        return;
    }
    static std::array<std::int16_t, kRenderChunk> piece;
    for (std::size_t n; (n = PlaybackRead(piece)) > 0;) {
        if (!sink(std::span<const std::int16_t>(piece.data(), n))) {
            return;
        }
    }
}

}  // namespace fc14tool
