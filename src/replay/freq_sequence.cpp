// One voice's frequency-sequence step: it chooses the sound (sample slot, waveform or pack
// entry), gives the tick's pitch value, and writes period and volume to the voice's channel.
#include <optional>

#include "channels/channels.h"
#include "replay/module_format.h"
#include "replay/module_memory.h"
#include "replay/replay.h"

namespace zantor {

using namespace fc14;

namespace {

// A pass ends at a fetch, an end mark or a hold; 0xE0, 0xE7 and 0xE8 0 lead on to another
// place of the sequence area in the same pass. A place is a sequence, a position and whether the
// byte there is tested for 0xE0 and 0xE1 (not after an 0xE0). A walk that comes back to a place
// it has passed can never end: it is cut at the first place it comes back to, and the pass ends
// there as at an 0xE1. In a well-formed module no walk comes back to a place, and a place is
// one of the 256 x 64 bytes of the area, reached with or without the test; a longer walk runs
// past the blocks through holds of 0 and is cut after this many steps all the same.
constexpr int kMaxFreqJumps = 2 * 256 * 64;

// What an instrument number above 89 or a pack entry above 19 plays: one silent word.
constexpr InstrumentEntry kSilentInstrument = {kNoSoundAddress, 1, 0, 1};

constexpr std::uint16_t kPeriodLowest = 113;
constexpr std::uint16_t kPeriodHighest = 3424;

std::uint8_t FreqByte(const Replay& replay, const VoiceState& voice, std::uint16_t offset) {
    return ModuleByte(replay, voice.freqSeq + voice.freqPos + offset);
}

const InstrumentEntry& Instrument(const Replay& replay, std::uint8_t number) {
    if (number < kInstruments) {
        return replay.instrumentTable[number];
    }
    return kSilentInstrument;
}

// Latches a sound's start and length and remembers its repeat part for the tick's repeat step;
// `chosen` is what the command named, for displays.
void SetSound(Replay& replay, Channels& channels, VoiceState& voice, std::int32_t channel,
              const InstrumentEntry& sound, const zantor::SoundChoice& chosen) {
    MixerSetData(channels, channel, SoundData(replay, sound.data, sound.length));
    voice.sampleStart = sound.data;
    MixerSetLength(channels, channel, sound.length);
    voice.repeatStart = sound.repeatStart;
    voice.repeatLength = sound.repeatLength;
    voice.repeatCountdown = 3;
    if (channel >= 0 && channel < 4) {
        replay.soundsChosen[static_cast<std::size_t>(channel)] = chosen;
    }
}

// Switches the channel off now; the tick switches it on again from its latched registers.
void RestartChannel(Replay& replay, Channels& channels, const VoiceState& voice) {
    replay.song.channelMask |= voice.channelBit;
    MixerControl(channels, voice.channelBit);
}

void RestartVolumeSequence(VoiceState& voice) {
    voice.volPos = 0;
    voice.volCounter = 1;
}

void StartPackEntry(Replay& replay, Channels& channels, VoiceState& voice, std::int32_t channel,
                    std::uint8_t slot, std::uint8_t entryNumber) {
    const ModuleAddress pack = Instrument(replay, slot).data;
    if (!ModuleHoldsPack(replay, pack)) {
        return;
    }
    const InstrumentEntry entry =
        entryNumber < kPackEntries ? ModulePackEntry(replay, pack, entryNumber) : kSilentInstrument;
    SetSound(replay, channels, voice, channel, entry, {slot, entryNumber});
    RestartVolumeSequence(voice);
}

void Fetch(const Replay& replay, VoiceState& voice) {
    voice.freqValue = FreqByte(replay, voice, 0);
    ++voice.freqPos;
}

struct FreqPlace {
    ModuleAddress sequence;
    std::uint16_t position;
    bool tested;  // the byte is tested for 0xE0 and 0xE1: not after an 0xE0

    bool operator==(const FreqPlace&) const = default;
};

std::uint8_t PlaceByte(const Replay& replay, const FreqPlace& place, std::uint16_t offset) {
    return ModuleByte(replay, place.sequence + place.position + offset);
}

// Where the command at `place` leads in the same pass: an 0xE0 (at a tested place), an 0xE7 or
// an 0xE8 0; none when the pass ends at it.
[[gnu::always_inline]] inline std::optional<FreqPlace> NextPlace(const Replay& replay,
                                                                 const FreqPlace& place) {
    const std::uint8_t command = PlaceByte(replay, place, 0);
    if (place.tested && command == kCmdJump) {
        return FreqPlace{place.sequence,
                         static_cast<std::uint16_t>(PlaceByte(replay, place, 1) & 0x3F), false};
    }
    if (place.tested && command == kCmdEnd) {
        return std::nullopt;
    }
    if (command == kCmdSequenceJump) {
        return FreqPlace{replay.song.freqSeqBase + kBlockSize * PlaceByte(replay, place, 1), 0,
                         true};
    }
    if (command == kCmdHold && PlaceByte(replay, place, 1) == 0) {
        return FreqPlace{place.sequence, static_cast<std::uint16_t>(place.position + 2), true};
    }
    return std::nullopt;
}

// Watches a walk for its first return to a place (Brent's cycle finding: one comparison a
// step, no memory of the places passed).
class ReturnWatch {
  public:
    explicit ReturnWatch(const FreqPlace& start) : mark_(start) {}

    // Takes the walk's next place; true when the walk has come back to a place it passed.
    bool Returned(const FreqPlace& place) {
        ++sinceMark_;
        if (place == mark_) {
            return true;
        }
        if (sinceMark_ == markSpan_) {
            mark_ = place;
            markSpan_ *= 2;
            sinceMark_ = 0;
        }
        return false;
    }
    // The length of the loop the walk has come back around.
    std::uint32_t LoopLength() const { return sinceMark_; }

  private:
    FreqPlace mark_;
    std::uint32_t markSpan_ = 1;
    std::uint32_t sinceMark_ = 0;
};

// The first place a walk from `start` comes back to, given the length of its loop.
FreqPlace FirstReturn(const Replay& replay, const FreqPlace& start, std::uint32_t loopLength) {
    FreqPlace behind = start;
    FreqPlace ahead = start;
    for (std::uint32_t step = 0; step < loopLength; ++step) {
        ahead = *NextPlace(replay, ahead);
    }
    while (behind != ahead) {
        behind = *NextPlace(replay, behind);
        ahead = *NextPlace(replay, ahead);
    }
    return behind;
}

// Carries out the command at freqPos that ends the pass, which a jump may have reached: an
// instrument, a vibrato, a hold, a pack entry, a bend, or a pitch value (any other byte, 0xE5
// and 0xE6 among them, and an 0xE0 or 0xE1 landed on by a jump).
void EndPass(Replay& replay, Channels& channels, VoiceState& voice, std::int32_t channel) {
    const std::uint8_t command = FreqByte(replay, voice, 0);
    switch (command) {
        case kCmdInstrumentStart:
            RestartChannel(replay, channels, voice);
            SetSound(replay, channels, voice, channel,
                     Instrument(replay, FreqByte(replay, voice, 1)),
                     {FreqByte(replay, voice, 1), zantor::kNoSoundChosen});
            RestartVolumeSequence(voice);
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 2);
            break;
        case kCmdVibrato:
            voice.vibSpeed = FreqByte(replay, voice, 1);
            voice.vibDepth = FreqByte(replay, voice, 2);
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 3);
            break;
        case kCmdInstrumentChange:
            SetSound(replay, channels, voice, channel,
                     Instrument(replay, FreqByte(replay, voice, 1)),
                     {FreqByte(replay, voice, 1), zantor::kNoSoundChosen});
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 2);
            break;
        case kCmdHold:
            voice.freqSustain = FreqByte(replay, voice, 1);
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 2);
            --voice.freqSustain;  // this tick is the first of the hold
            return;
        case kCmdPackStart:
            RestartChannel(replay, channels, voice);
            StartPackEntry(replay, channels, voice, channel, FreqByte(replay, voice, 1),
                           FreqByte(replay, voice, 2));
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 3);
            break;
        case kCmdSlide:
            voice.bendSpeed = static_cast<std::int8_t>(FreqByte(replay, voice, 1));
            voice.bendTime = FreqByte(replay, voice, 2);
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 3);
            break;
        default:
            break;
    }
    Fetch(replay, voice);
}

void RunPass(Replay& replay, Channels& channels, VoiceState& voice, std::int32_t channel) {
    FreqLoopPlace* const loop = channel >= 0 && channel < 4
                                    ? &replay.freqLoops[static_cast<std::size_t>(channel)]
                                    : nullptr;
    if (loop != nullptr && loop->known && loop->sequence == voice.freqSeq &&
        loop->position == voice.freqPos) {
        return;  // cut where it starts, as the walk round its loop would cut it
    }
    const FreqPlace start{voice.freqSeq, voice.freqPos, true};
    FreqPlace place = start;
    std::optional<FreqPlace> next = NextPlace(replay, place);
    // Most passes end at their first command; only a pass that leads on needs the watch.
    if (next) {
        ReturnWatch watch(start);
        for (int steps = 1; next; ++steps) {
            place = *next;
            const bool returned = watch.Returned(place);
            if (returned) {
                place = FirstReturn(replay, start, watch.LoopLength());
                if (loop != nullptr && place.tested) {
                    *loop = {place.sequence, place.position, true};
                }
            }
            voice.freqSeq = place.sequence;
            voice.freqPos = place.position;
            if (returned || steps > kMaxFreqJumps) {
                return;  // cut: the pass ends where the walk stands, as at an 0xE1
            }
            next = NextPlace(replay, place);  // none: the command at `place` ends the pass
        }
    }
    if (place.tested && FreqByte(replay, voice, 0) == kCmdEnd) {
        return;
    }
    EndPass(replay, channels, voice, channel);
}

}  // namespace

void FcRunFreqSequence(Replay& replay, Channels& channels, VoiceState& voice,
                       std::int32_t channel) {
    if (voice.freqSustain != 0) {
        --voice.freqSustain;
    } else {
        RunPass(replay, channels, voice, channel);
    }
    std::uint16_t period = FcRunVolumeAndPitch(replay, voice);
    if (period < kPeriodLowest) {
        period = kPeriodLowest;
    } else if (period > kPeriodHighest) {
        period = kPeriodHighest;  // a period that wrapped below 0 plays as the lowest pitch
    }
    MixerSetPeriod(channels, channel, period);
    MixerSetVolume(channels, channel, voice.volume);
}

}  // namespace zantor
