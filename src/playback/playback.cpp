// Positioned playback over the tune's fixed render calls, the mutes, the tick records and the
// linear fade-out.
#include "playback/playback.h"

#include <algorithm>
#include <new>

#include "replay/module_format.h"

namespace zantor {

namespace {

constexpr auto kChunk = static_cast<std::uint64_t>(kRenderChunk);

// The number of the 64-byte block at `address` of the area from `base`, or kNoSoundChosen when it
// is none of its 256 (a voice that has started no note reads the silent sequence).
std::uint16_t BlockNumber(ModuleAddress address, ModuleAddress base) {
    if (address < base || address - base >= 256 * fc14::kBlockSize ||
        (address - base) % fc14::kBlockSize != 0) {
        return kNoSoundChosen;
    }
    return static_cast<std::uint16_t>((address - base) / fc14::kBlockSize);
}

// Fills `view` in place: a view made apart and copied in costs more than the tick's replay, as
// the copy waits for every small store of the view to go through memory.
void ViewOfTick(const Tune& tune, TickView& view) {
    view.speed = tune.replay.song.speed;
    for (std::size_t v = 0; v < tune.replay.voices.size(); ++v) {
        const VoiceState& voice = tune.replay.voices[v];
        // Both offsets already point past what is playing: seqOffset at the next sequence row,
        // patternPos at the next pattern row once the first has been read.
        VoiceView& seen = view.voices[v];
        seen.sequenceRow = static_cast<std::uint16_t>(voice.seqOffset / fc14::kRowSize - 1);
        seen.patternRow =
            static_cast<std::uint8_t>(voice.patternPos == 0 ? 0 : voice.patternPos / 2 - 1);
        seen.volume = static_cast<std::uint8_t>(tune.channels.registers[v].volume);
        seen.on = tune.channels.registers[v].active != 0;
        seen.note = voice.note == 0
                        ? std::uint8_t{0}
                        : static_cast<std::uint8_t>((voice.note + voice.transpose) & 0x7F);
        seen.period = static_cast<std::uint16_t>(tune.channels.registers[v].period);
        seen.sound = tune.replay.soundsChosen[v];
        seen.volumeSequence =
            BlockNumber(voice.volData - fc14::kVolumeDataOffset, tune.replay.song.volSeqBase);
        seen.frequencySequence = BlockNumber(voice.freqSeq, tune.replay.song.freqSeqBase);
        seen.portamentoParameter = voice.portaParam;
        seen.vibratoSpeed = voice.vibSpeed;
        seen.vibratoDepth = voice.vibDepth;
        seen.bendSpeed = voice.bendSpeed;
        seen.bendTime = voice.bendTime;
        seen.slideSpeed = voice.volSlideSpeed;
        seen.slideTime = voice.volSlideTime;
    }
}

// The tick the playback's mixer calls: the replayer's tick, the tick's record, and the mutes.
void PlaybackTick(void* context) {
    Playback& playback = *static_cast<Playback*>(context);
    Tune& tune = playback.tune;
    FcTick(tune.replay, tune.channels);
    ViewOfTick(tune, playback.keptTicks[playback.ticksRun % kKeptTicks]);
    ++playback.ticksRun;
    // The replayer sets every channel's volume on every tick, so a voice unmuted now is heard
    // again from the next tick on.
    for (std::size_t v = 0; v < tune.channels.registers.size(); ++v) {
        if ((playback.mutedVoices >> v) & 1) {
            tune.channels.registers[v].volume = 0;
        }
    }
}

// True when a sample before `end` (counted from the start) lies in the fade.
bool Fades(const Playback& playback, std::uint64_t end) {
    return playback.fadeSamples > 0 && end > playback.length - playback.fadeSamples;
}

// Sample i of a length-T playback whose last F samples fade: s * (T - i) / F from T - F on, so
// the fade ends one step above silence at the last sample. Taken toward zero, as C++ divides.
std::int16_t Faded(const Playback& playback, std::int16_t sample, std::uint64_t index) {
    const std::uint64_t left = playback.length - index;
    if (left >= playback.fadeSamples) {
        return sample;
    }
    return static_cast<std::int16_t>(static_cast<std::int64_t>(sample) *
                                     static_cast<std::int64_t>(left) /
                                     static_cast<std::int64_t>(playback.fadeSamples));
}

StartResult StartFromTheBeginning(Playback& playback) {
    playback.ticksRun = 0;
    const StartResult started = TuneStart(playback.tune, playback.image, PlaybackTick, &playback);
    if (playback.hifi) {
        HifiInit(playback.hifiState, playback.hifiFormat, PlaybackTick, &playback);
    }
    return started;
}

// From a tune just started, the hi-fi sound: silent up to a second before `position`, and heard
// from there (into the exact sound's unused call buffer), so that the steps in flight and the
// filters' memory at `position` are what a render from the start leaves there.
void HifiRenderUpTo(Playback& playback, std::uint64_t position) {
    const std::uint64_t heard = std::min<std::uint64_t>(position, playback.hifiFormat.rate);
    HifiSkip(playback.tune.channels, playback.hifiState,
             static_cast<std::uint32_t>(position - heard));
    const std::uint64_t room = kChunk / playback.hifiFormat.channels;
    for (std::uint64_t done = 0; done < heard;) {
        const auto n = static_cast<std::uint32_t>(std::min(room, heard - done));
        HifiRender(playback.tune.channels, playback.hifiState, playback.chunk.data(), n);
        done += n;
    }
    playback.position = position;
}

// From a tune just started: replays the calls before the one that holds `position`, in the same
// calls of 16384 as ever but without mixing them, since none of their samples is heard.
void RenderUpTo(Playback& playback, std::uint64_t position) {
    if (playback.hifi) {
        HifiRenderUpTo(playback, position);
        return;
    }
    for (std::uint64_t call = 0; call < position / kChunk; ++call) {
        MixerSkip(playback.tune.mixer, playback.tune.channels, kRenderChunk);
    }
    playback.chunkRendered = false;
    playback.chunkTaken = position % kChunk;
    playback.position = position;
}

}  // namespace

StartResult PlaybackStart(Playback& playback, std::span<const std::uint8_t> image,
                          std::uint64_t length, std::uint64_t fadeSamples, std::uint64_t position) {
    playback.image = image;
    playback.length = length;
    playback.fadeSamples = length == kEndless ? 0 : std::min(fadeSamples, length);
    const StartResult started = StartFromTheBeginning(playback);
    if (started == StartResult::started) {
        RenderUpTo(playback, position);
    }
    return started;
}

void PlaybackSeek(Playback& playback, std::uint64_t position) {
    StartFromTheBeginning(playback);
    RenderUpTo(playback, position);
}

namespace {

// Fades frames [0, frames) of `samples`, `stride` apart, of which frame f is frame `first` + f of
// the playback.
void FadeFrames(const Playback& playback, std::int16_t* samples, std::size_t frames,
                std::size_t stride, std::uint64_t first) {
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t c = 0; c < stride; ++c) {
            std::int16_t& sample = samples[f * stride + c];
            sample = Faded(playback, sample, first + f);
        }
    }
}

// The hi-fi sound needs no calls of a fixed size: the renderer's blocks do not depend on them.
std::size_t HifiRead(Playback& playback, std::span<std::int16_t> out, std::int16_t* const* voices,
                     std::size_t frames) {
    const std::uint32_t channels = playback.hifiFormat.channels;
    HifiRenderVoices(playback.tune.channels, playback.hifiState, out.data(), voices,
                     static_cast<std::uint32_t>(frames));
    if (Fades(playback, playback.position + frames)) {
        FadeFrames(playback, out.data(), frames, channels, playback.position);
        for (std::size_t v = 0; voices != nullptr && v < 4; ++v) {
            FadeFrames(playback, voices[v], frames, 1, playback.position);
        }
    }
    playback.position += frames;
    return frames;
}

// One render call of the exact sound into `buffer`, with the voices apart when they are kept.
void RenderCall(Playback& playback, std::int16_t* buffer) {
    if (playback.voiceChunks == nullptr) {
        MixerRender(playback.tune.mixer, playback.tune.channels, buffer, kRenderChunk);
        return;
    }
    VoiceChunks& chunks = *playback.voiceChunks;
    std::int16_t* const voices[4] = {chunks[0].data(), chunks[1].data(), chunks[2].data(),
                                     chunks[3].data()};
    MixerRenderVoices(playback.tune.mixer, playback.tune.channels, buffer, voices, kRenderChunk);
}

// Hands out `take` samples of the latest call from `from` on into `out` (faded where the
// playback fades), and of each voice into voices[v] at `done`, when voices is not null.
void TakeFromCall(const Playback& playback, std::int16_t* out, std::int16_t* const* voices,
                  std::size_t done, std::size_t from, std::size_t take) {
    const bool fades = Fades(playback, playback.position + take);
    const auto hand = [&](const std::int16_t* call, std::int16_t* to) {
        if (fades) {
            for (std::size_t i = 0; i < take; ++i) {
                to[i] = Faded(playback, call[from + i], playback.position + i);
            }
        } else {
            std::copy(call + from, call + from + take, to);
        }
    };
    if (out != nullptr) {
        hand(playback.chunk.data(), out + done);
    }
    for (std::size_t v = 0; voices != nullptr && v < 4; ++v) {
        hand((*playback.voiceChunks)[v].data(), voices[v] + done);
    }
}

}  // namespace

std::uint32_t PlaybackRate(const Playback& playback) {
    return playback.hifi ? playback.hifiFormat.rate : kSampleRate;
}

std::uint32_t PlaybackChannels(const Playback& playback) {
    return playback.hifi ? playback.hifiFormat.channels : 1;
}

std::uint64_t PlaybackFramesOfTicks(const Playback& playback, std::uint64_t ticks) {
    // Tick k runs at frame k x rate / 50 (the fraction carried) or, in the exact sound, later
    // within its own 441 samples; so that many frames hold ticks 0 to ticks - 1 and not the next.
    return ticks * PlaybackRate(playback) / kTickRate;
}

std::size_t PlaybackRead(Playback& playback, std::span<std::int16_t> out) {
    return PlaybackReadVoices(playback, out, nullptr);
}

std::size_t PlaybackReadVoices(Playback& playback, std::span<std::int16_t> out,
                               std::int16_t* const* voices) {
    const std::uint64_t left = playback.length - std::min(playback.position, playback.length);
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(out.size() / PlaybackChannels(playback), left));
    if (playback.hifi) {
        return wanted == 0 ? 0 : HifiRead(playback, out, voices, wanted);
    }
    for (std::size_t done = 0; done < wanted;) {
        const bool callDone = playback.chunkRendered && playback.chunkTaken == kChunk;
        // A whole call that the caller takes unfaded is rendered straight into its buffer.
        if (callDone && wanted - done >= kChunk && !Fades(playback, playback.position + kChunk)) {
            RenderCall(playback, out.data() + done);
            TakeFromCall(playback, nullptr, voices, done, 0, kChunk);
            playback.position += kChunk;
            done += kChunk;
            continue;
        }
        if (!playback.chunkRendered || callDone) {
            RenderCall(playback, playback.chunk.data());
            playback.chunkTaken = playback.chunkRendered ? 0 : playback.chunkTaken;
            playback.chunkRendered = true;
        }
        const auto take = static_cast<std::size_t>(
            std::min<std::uint64_t>(wanted - done, kChunk - playback.chunkTaken));
        TakeFromCall(playback, out.data(), voices, done, playback.chunkTaken, take);
        playback.chunkTaken += take;
        playback.position += take;
        done += take;
    }
    return wanted;
}

bool PlaybackKeepVoices(Playback& playback) {
    if (playback.voiceChunks != nullptr || playback.hifiState.voiceParts != nullptr) {
        return true;
    }
    bool unknown = false;
    if (playback.hifi) {
        playback.hifiState.voiceParts = new (std::nothrow) HifiVoiceParts;
        if (playback.hifiState.voiceParts == nullptr) {
            return false;
        }
        unknown = playback.position != 0;
    } else {
        playback.voiceChunks = new (std::nothrow) VoiceChunks;
        if (playback.voiceChunks == nullptr) {
            return false;
        }
        unknown = playback.chunkRendered && playback.chunkTaken < kChunk;
    }
    if (unknown) {
        PlaybackSeek(playback, playback.position);
    } else if (playback.hifi) {
        HifiReset(playback.hifiState);
    }
    return true;
}

void PlaybackFree(Playback& playback) {
    TuneFree(playback.tune);
    delete playback.voiceChunks;
    playback.voiceChunks = nullptr;
    delete playback.hifiState.voiceParts;
    playback.hifiState.voiceParts = nullptr;
}

namespace {

// The tick that governs frame f: the last one the renderer runs before it.
std::uint64_t GoverningTick(const Playback& playback, std::uint64_t f) {
    if (playback.hifi) {
        // The hi-fi renderer runs tick k before frame k x rate / 50, the fraction carried.
        const std::uint64_t rate = playback.hifiFormat.rate;
        return ((f + 1) * kTickRate + rate - 1) / rate - 1;
    }
    // The mixer runs a tick within a render call, just before the first of its 441 samples that
    // the call mixes: tick k governs from frame k x 441 on, unless its samples begin in the tail
    // of one call of 16384 and end in the next. Then it runs at the start of the next call, and
    // the tail is still the previous tick's. So f is governed by the last tick whose samples begin
    // at or before f and end by the end of f's call.
    const std::uint64_t callEnd = (f / kChunk + 1) * kChunk;
    return std::min(f / kSamplesPerTick, callEnd / kSamplesPerTick - 1);
}

}  // namespace

TickView TickViewAt(const Playback& playback, std::uint64_t sample) {
    if (playback.ticksRun == 0) {
        return {};
    }
    const std::uint64_t oldest =
        playback.ticksRun > kKeptTicks ? playback.ticksRun - kKeptTicks : 0;
    const std::uint64_t tick =
        std::clamp(GoverningTick(playback, sample), oldest, playback.ticksRun - 1);
    return playback.keptTicks[tick % kKeptTicks];
}

}  // namespace zantor
