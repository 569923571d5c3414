// One voice's frequency-sequence step: it chooses the sound (sample slot, waveform or pack
// entry), gives the tick's pitch value, and writes period and volume to the voice's channel.
#include "mixer/mixer.h"
#include "replay/module_format.h"
#include "replay/module_memory.h"
#include "replay/replay.h"
#include "tune/tune.h"

using namespace fc14;

namespace {

// A pass ends at a fetch, an end mark or a hold. In a well-formed module a chain of jumps never
// comes back to a place it has been, and a place is one of the 256 x 64 bytes of the sequence
// area, reached with or without the end-mark test: fewer than this many jumps. A longer chain
// is cut and the pass ends as at an 0xE1.
constexpr int kMaxFreqJumps = 2 * 256 * 64;

// What an instrument number above 89 or a pack entry above 19 plays: one silent word.
constexpr InstrumentEntry kSilentInstrument = {kNoSoundAddress, 1, 0, 1};

constexpr std::uint16_t kPeriodLowest = 113;
constexpr std::uint16_t kPeriodHighest = 3424;

std::uint8_t FreqByte(const Tune& tune, const VoiceState& voice, std::uint16_t offset) {
    return ModuleByte(tune, voice.freqSeq + voice.freqPos + offset);
}

const InstrumentEntry& Instrument(const Tune& tune, std::uint8_t number) {
    if (number < kInstruments) {
        return tune.instrumentTable[number];
    }
    return kSilentInstrument;
}

// Latches a sound's start and length and remembers its repeat part for the tick's repeat step.
void SetSound(Tune& tune, VoiceState& voice, std::int32_t channel, const InstrumentEntry& sound) {
    MixerSetData(tune, channel, SoundData(tune, sound.data, sound.length));
    voice.sampleStart = sound.data;
    MixerSetLength(tune, channel, sound.length);
    voice.repeatStart = sound.repeatStart;
    voice.repeatLength = sound.repeatLength;
    voice.repeatCountdown = 3;
}

// Switches the channel off now; the tick switches it on again from its latched registers.
void RestartChannel(Tune& tune, const VoiceState& voice) {
    tune.song.channelMask |= voice.channelBit;
    MixerControl(tune, voice.channelBit);
}

void RestartVolumeSequence(VoiceState& voice) {
    voice.volPos = 0;
    voice.volCounter = 1;
}

void StartPackEntry(Tune& tune, VoiceState& voice, std::int32_t channel, std::uint8_t slot,
                    std::uint8_t entryNumber) {
    const ModuleAddress pack = Instrument(tune, slot).data;
    if (!ModuleHoldsPack(tune, pack)) {
        return;
    }
    const InstrumentEntry entry =
        entryNumber < kPackEntries ? ModulePackEntry(tune, pack, entryNumber) : kSilentInstrument;
    SetSound(tune, voice, channel, entry);
    RestartVolumeSequence(voice);
}

void Fetch(const Tune& tune, VoiceState& voice) {
    voice.freqValue = FreqByte(tune, voice, 0);
    ++voice.freqPos;
}

// Handles the byte at freqPos, which a jump may have reached; returns true when the pass has to
// start again (0xE7, 0xE8 0) and false when it has ended.
bool HandleFreqByte(Tune& tune, VoiceState& voice, std::int32_t channel) {
    const std::uint8_t command = FreqByte(tune, voice, 0);
    switch (command) {
        case kCmdInstrumentStart:
            RestartChannel(tune, voice);
            SetSound(tune, voice, channel, Instrument(tune, FreqByte(tune, voice, 1)));
            RestartVolumeSequence(voice);
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 2);
            break;
        case kCmdVibrato:
            voice.vibSpeed = FreqByte(tune, voice, 1);
            voice.vibDepth = FreqByte(tune, voice, 2);
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 3);
            break;
        case kCmdInstrumentChange:
            SetSound(tune, voice, channel, Instrument(tune, FreqByte(tune, voice, 1)));
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 2);
            break;
        case kCmdSequenceJump:
            voice.freqSeq = tune.song.freqSeqBase + kBlockSize * FreqByte(tune, voice, 1);
            voice.freqPos = 0;
            return true;
        case kCmdHold:
            voice.freqSustain = FreqByte(tune, voice, 1);
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 2);
            if (voice.freqSustain == 0) {
                return true;
            }
            --voice.freqSustain;  // this tick is the first of the hold
            return false;
        case kCmdPackStart:
            RestartChannel(tune, voice);
            StartPackEntry(tune, voice, channel, FreqByte(tune, voice, 1),
                           FreqByte(tune, voice, 2));
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 3);
            break;
        case kCmdSlide:
            voice.bendSpeed = static_cast<std::int8_t>(FreqByte(tune, voice, 1));
            voice.bendTime = FreqByte(tune, voice, 2);
            voice.freqPos = static_cast<std::uint16_t>(voice.freqPos + 3);
            break;
        default:
            break;  // any other byte, 0xE5 and 0xE6 among them, is a pitch value
    }
    Fetch(tune, voice);
    return false;
}

void RunPass(Tune& tune, VoiceState& voice, std::int32_t channel) {
    for (int jumps = 0; jumps <= kMaxFreqJumps;) {
        const std::uint8_t first = FreqByte(tune, voice, 0);
        if (first == kCmdEnd) {
            return;
        }
        if (first == kCmdJump) {
            // The byte at the target is not tested for 0xE0 or 0xE1 again.
            voice.freqPos = FreqByte(tune, voice, 1) & 0x3F;
            if (++jumps > kMaxFreqJumps) {
                return;
            }
        }
        if (!HandleFreqByte(tune, voice, channel)) {
            return;
        }
        ++jumps;  // 0xE7 or 0xE8 0: the pass starts again
    }
}

}  // namespace

void FcRunFreqSequence(Tune& tune, VoiceState& voice, std::int32_t channel) {
    if (voice.freqSustain != 0) {
        --voice.freqSustain;
    } else {
        RunPass(tune, voice, channel);
    }
    std::uint16_t period = FcRunVolumeAndPitch(tune, voice);
    if (period < kPeriodLowest) {
        period = kPeriodLowest;
    } else if (period > kPeriodHighest) {
        period = kPeriodHighest;  // a period that wrapped below 0 plays as the lowest pitch
    }
    MixerSetPeriod(tune, channel, period);
    MixerSetVolume(tune, channel, voice.volume);
}
