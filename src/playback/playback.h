// A tune played from any position, as every front end hands out its samples: the render's own
// samples from that position on, up to the asked-for length, with voices muted at will, the
// fade-out at the end, and a record of what each tick left of every voice. It plays the exact
// sound (22050 Hz mono) or the hi-fi sound (any rate, stereo or mono); positions and lengths
// count frames, a sample of every output channel. The replayer cannot seek, so a start anywhere
// but 0 replays the tune silently up to it: the exact sound in the same calls of 16384 samples as
// ever, the hi-fi sound silently up to a second before it and heard from there, so that its
// steps and filters are as they would be.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "hifi/hifi.h"
#include "tune/tune.h"
#include "tune/tune_start.h"

namespace zantor {

// The length of a playback that loops for ever.
inline constexpr std::uint64_t kEndless = std::numeric_limits<std::uint64_t>::max();

// What one tick left of a voice and its channel.
struct VoiceView {
    std::uint16_t sequenceRow;  // the sequence row the voice plays
    std::uint8_t patternRow;    // its row in that row's pattern
    std::uint8_t volume;        // the channel's volume, 0..64, before any mute
    bool on;                    // the channel plays
    // What a display shows of the sound besides.
    std::uint8_t note;     // the note last started, with the transpose; 0 before the first
    std::uint16_t period;  // the period last written to the channel
    SoundChoice sound;     // the sound chosen last
    // The note's volume sequence and the frequency sequence running now; kNoSoundChosen before
    // the first note.
    std::uint16_t volumeSequence;
    std::uint16_t frequencySequence;
    std::uint8_t portamentoParameter;
    std::uint8_t vibratoSpeed;
    std::uint8_t vibratoDepth;
    std::int8_t bendSpeed;
    std::uint8_t bendTime;
    std::int8_t slideSpeed;
    std::uint8_t slideTime;
};

struct TickView {
    std::uint16_t speed;  // ticks a row
    std::array<VoiceView, 4> voices;
};

// About five seconds of ticks: more than any player runs ahead of what the listener hears.
inline constexpr std::size_t kKeptTicks = 256;

// Each voice's samples of the latest render call, beside `chunk`.
using VoiceChunks = std::array<std::array<std::int16_t, kRenderChunk>, 4>;

struct Playback {
    Tune tune;
    std::span<const std::uint8_t> image;
    // The sound: the exact one unless `hifi` is set, then the hi-fi one in hifiFormat (valid).
    // Set before the start; a start keeps them.
    bool hifi;
    HifiFormat hifiFormat;
    HifiState hifiState;
    std::uint64_t length;       // frames in all, or kEndless
    std::uint64_t fadeSamples;  // the last fadeSamples frames of the length fade out; 0 for none
    std::uint64_t position;     // the next frame to hand out, counted from the start
    // Voices (bit v for voice v, 0..3) that are not heard. The replayer plays them as ever and
    // their channels run on, but each tick leaves a muted voice's channel at volume 0, so that it
    // adds nothing to the mix and the other voices' samples stay exactly as they were.
    std::uint8_t mutedVoices;
    // The latest render call; its samples before chunkTaken have been handed out. After a start
    // or a seek the call that holds the position is rendered only when the first sample is read,
    // so that mutes set before then govern it.
    std::array<std::int16_t, kRenderChunk> chunk;
    std::uint64_t chunkTaken;
    bool chunkRendered;
    // The voices apart, once a caller has asked for them (PlaybackKeepVoices): each render call
    // of the exact sound makes them into voiceChunks, the hi-fi sound into hifiState.voiceParts.
    // Null until then; owned.
    VoiceChunks* voiceChunks;
    std::array<TickView, kKeptTicks> keptTicks;
    std::uint64_t ticksRun;  // since the module was started
};

// Starts the module (the image must outlive the playback) at `position` of a playback of
// `length` frames whose last `fadeSamples` fade out. Keeps the mutes and the sound the playback
// has.
StartResult PlaybackStart(Playback& playback, std::span<const std::uint8_t> image,
                          std::uint64_t length, std::uint64_t fadeSamples, std::uint64_t position);
// Goes on from `position` instead, with the mutes as they are now. Only after a start.
void PlaybackSeek(Playback& playback, std::uint64_t position);
// Fills the start of `out` with the next whole frames (interleaved by channel), none past the
// length; returns how many frames.
std::size_t PlaybackRead(Playback& playback, std::span<std::int16_t> out);
// Makes every render from now on make the voices apart too: takes their memory (false when it
// cannot be had, and nothing changes) and, if the renders so far have left a stretch whose voices
// are not known (a render call of the exact sound partly handed out, anything of the hi-fi
// sound), replays the tune up to its position as a seek does. Once is enough; after, it does
// nothing.
bool PlaybackKeepVoices(Playback& playback);
// As PlaybackRead, and each voice's samples of the same frames (one a frame) into voices[v], when
// `voices` is not null; only after PlaybackKeepVoices.
std::size_t PlaybackReadVoices(Playback& playback, std::span<std::int16_t> out,
                               std::int16_t* const* voices);
// Frames a second and channels a frame of the playback's sound.
std::uint32_t PlaybackRate(const Playback& playback);
std::uint32_t PlaybackChannels(const Playback& playback);
// The frames that `ticks` ticks last: exactly `ticks` ticks run in them.
std::uint64_t PlaybackFramesOfTicks(const Playback& playback, std::uint64_t ticks);
// Releases what the start took.
void PlaybackFree(Playback& playback);

// What the tick that governs frame `sample` (counted from the start) left. Only the latest
// ticks are kept; a sample outside them gets the nearest kept tick.
TickView TickViewAt(const Playback& playback, std::uint64_t sample);

}  // namespace zantor
