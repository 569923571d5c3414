// The tick routine: counts down the pattern row, walks each voice through its pattern and the
// sequence, starts notes, runs the frequency sequences, and switches on and repeats the sounds.
#include <bit>

#include "mixer/mixer.h"
#include "replay/module_format.h"
#include "replay/module_memory.h"
#include "replay/replay.h"
#include "tune/tune.h"

namespace zantor {

using namespace fc14;

namespace {

constexpr std::uint16_t kPatternBytes = 2 * kPatternRows;
constexpr std::uint8_t kInfoPortaOff = 0x40;
constexpr std::uint8_t kInfoPortaOn = 0x80;
constexpr std::uint8_t kNoteStartVibFlags = 0x40;

// Moves the voice to its next sequence row (row 0 after the last) and its pattern.
void AdvanceInSequence(Tune& tune, VoiceState& voice) {
    voice.patternPos = 0;
    ModuleAddress row = voice.seqColumn + voice.seqOffset;
    if (row == voice.seqEnd) {
        voice.seqOffset = 0;
        row = voice.seqColumn;
        ++tune.sequenceLoops[std::countr_zero(voice.channelBit) & 3];
    }
    // Every fourth advance after the first four reads a speed byte 12 bytes into the voice's
    // entry: the row's own speed when voice 0 makes it, a byte of the next row otherwise.
    if (++tune.song.advanceCount == 5) {
        tune.song.advanceCount = 1;
        const std::uint8_t speed = ModuleByte(tune, row + kSpeedInRow);
        if (speed != 0) {
            tune.song.speed = speed;
            tune.song.speedCounter = speed;
        }
    }
    voice.transpose = static_cast<std::int8_t>(ModuleByte(tune, row + 1));
    voice.soundTranspose = static_cast<std::int8_t>(ModuleByte(tune, row + 2));
    voice.pattern = tune.song.patternBase + kBlockSize * ModuleByte(tune, row);
    voice.seqOffset = static_cast<std::uint16_t>(voice.seqOffset + kRowSize);
}

void StartNote(Tune& tune, VoiceState& voice, std::uint8_t note, std::uint8_t info) {
    voice.note = note;
    MixerControl(tune, voice.channelBit);
    const auto number = static_cast<std::uint8_t>((info & 0x3F) + voice.soundTranspose);
    const ModuleAddress volumeSequence = tune.song.volSeqBase + kBlockSize * number;
    voice.volSpeed = ModuleByte(tune, volumeSequence);
    voice.volCounter = voice.volSpeed;
    voice.freqSeq = tune.song.freqSeqBase + kBlockSize * ModuleByte(tune, volumeSequence + 1);
    voice.vibSpeed = ModuleByte(tune, volumeSequence + 2);
    voice.vibDepth = ModuleByte(tune, volumeSequence + 3);
    voice.vibValue = voice.vibDepth;
    voice.vibDelay = ModuleByte(tune, volumeSequence + 4);
    voice.volData = volumeSequence + kVolumeDataOffset;
    voice.vibFlags = kNoteStartVibFlags;
    voice.volPos = 0;
    voice.freqPos = 0;
    voice.volSustain = 0;
    voice.freqSustain = 0;
}

}  // namespace

void FcReadRow(Tune& tune, VoiceState& voice) {
    // Tested in this order, so the byte after a pattern is never taken for an end mark. The
    // first row of the pattern just entered is read without the test.
    if (voice.patternPos == kPatternBytes ||
        ModuleByte(tune, voice.pattern + voice.patternPos) == kPatternEnd) {
        AdvanceInSequence(tune, voice);
    }
    const ModuleAddress row = voice.pattern + voice.patternPos;
    const std::uint8_t note = ModuleByte(tune, row);
    const std::uint8_t info = ModuleByte(tune, row + 1);
    // The portamento parameter is the info byte of the following row; for row 31 that lies in
    // the next block of the pattern area.
    if (note != 0) {
        voice.portaValue = 0;
        voice.portaParam = 0;
        if ((info & kInfoPortaOn) != 0) {
            voice.portaParam = ModuleByte(tune, row + 3);
        }
    } else if ((info & (kInfoPortaOn | kInfoPortaOff)) != 0) {
        voice.portaParam = 0;
        if ((info & kInfoPortaOn) != 0) {
            voice.portaParam = ModuleByte(tune, row + 3);
        }
    }
    if ((note & 0x7F) != 0) {
        StartNote(tune, voice, note & 0x7F, info);
    }
    voice.patternPos = static_cast<std::uint16_t>(voice.patternPos + 2);
}

void FcTick(Tune& tune) {
    --tune.song.speedCounter;
    if (tune.song.speedCounter == 0) {
        tune.song.speedCounter = tune.song.speed;
        for (VoiceState& voice : tune.voices) {
            FcReadRow(tune, voice);
        }
    }
    tune.song.channelMask = 0;
    for (std::size_t v = 0; v < tune.voices.size(); ++v) {
        FcRunFreqSequence(tune, tune.voices[v], static_cast<std::int32_t>(v));
    }
    MixerControl(tune, static_cast<std::uint16_t>(0x8000 | tune.song.channelMask));
    // A new sound's repeat part is latched one tick after the sound started; the channel
    // takes it up when the sound's first run ends.
    for (std::size_t v = 0; v < tune.voices.size(); ++v) {
        VoiceState& voice = tune.voices[v];
        const auto channel = static_cast<std::int32_t>(v);
        if (voice.repeatCountdown == 2) {
            const ModuleAddress repeat = voice.sampleStart + voice.repeatStart;
            MixerSetData(tune, channel, SoundData(tune, repeat, voice.repeatLength));
            MixerSetLength(tune, channel, voice.repeatLength);
            voice.repeatCountdown = 0;
        } else if (voice.repeatCountdown != 0) {
            --voice.repeatCountdown;
        }
    }
}

}  // namespace zantor
