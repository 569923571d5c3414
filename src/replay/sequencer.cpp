// The tick routine: counts down the pattern row, walks each voice through its pattern and the
// sequence, starts notes, runs the frequency sequences, and switches on and repeats the sounds.
#include <bit>

#include "channels/channels.h"
#include "replay/module_format.h"
#include "replay/module_memory.h"
#include "replay/replay.h"

namespace zantor {

using namespace fc14;

namespace {

constexpr std::uint16_t kPatternBytes = 2 * kPatternRows;
constexpr std::uint8_t kInfoPortaOff = 0x40;
constexpr std::uint8_t kInfoPortaOn = 0x80;
constexpr std::uint8_t kNoteStartVibFlags = 0x40;

// Moves the voice to its next sequence row (row 0 after the last) and its pattern.
void AdvanceInSequence(Replay& replay, VoiceState& voice) {
    voice.patternPos = 0;
    ModuleAddress row = voice.seqColumn + voice.seqOffset;
    if (row == voice.seqEnd) {
        voice.seqOffset = 0;
        row = voice.seqColumn;
        ++replay.sequenceLoops[std::countr_zero(voice.channelBit) & 3];
    }
    // Every fourth advance after the first four reads a speed byte 12 bytes into the voice's
    // entry: the row's own speed when voice 0 makes it, a byte of the next row otherwise.
    if (++replay.song.advanceCount == 5) {
        replay.song.advanceCount = 1;
        const std::uint8_t speed = ModuleByte(replay, row + kSpeedInRow);
        if (speed != 0) {
            replay.song.speed = speed;
            replay.song.speedCounter = speed;
        }
    }
    voice.transpose = static_cast<std::int8_t>(ModuleByte(replay, row + 1));
    voice.soundTranspose = static_cast<std::int8_t>(ModuleByte(replay, row + 2));
    voice.pattern = replay.song.patternBase + kBlockSize * ModuleByte(replay, row);
    voice.seqOffset = static_cast<std::uint16_t>(voice.seqOffset + kRowSize);
}

void StartNote(Replay& replay, Channels& channels, VoiceState& voice, std::uint8_t note,
               std::uint8_t info) {
    voice.note = note;
    MixerControl(channels, voice.channelBit);
    const auto number = static_cast<std::uint8_t>((info & 0x3F) + voice.soundTranspose);
    const ModuleAddress volumeSequence = replay.song.volSeqBase + kBlockSize * number;
    voice.volSpeed = ModuleByte(replay, volumeSequence);
    voice.volCounter = voice.volSpeed;
    voice.freqSeq = replay.song.freqSeqBase + kBlockSize * ModuleByte(replay, volumeSequence + 1);
    voice.vibSpeed = ModuleByte(replay, volumeSequence + 2);
    voice.vibDepth = ModuleByte(replay, volumeSequence + 3);
    voice.vibValue = voice.vibDepth;
    voice.vibDelay = ModuleByte(replay, volumeSequence + 4);
    voice.volData = volumeSequence + kVolumeDataOffset;
    voice.vibFlags = kNoteStartVibFlags;
    voice.volPos = 0;
    voice.freqPos = 0;
    voice.volSustain = 0;
    voice.freqSustain = 0;
}

}  // namespace

void FcReadRow(Replay& replay, Channels& channels, VoiceState& voice) {
    // Tested in this order, so the byte after a pattern is never taken for an end mark. The
    // first row of the pattern just entered is read without the test.
    if (voice.patternPos == kPatternBytes ||
        ModuleByte(replay, voice.pattern + voice.patternPos) == kPatternEnd) {
        AdvanceInSequence(replay, voice);
    }
    const ModuleAddress row = voice.pattern + voice.patternPos;
    const std::uint8_t note = ModuleByte(replay, row);
    const std::uint8_t info = ModuleByte(replay, row + 1);
    // The portamento parameter is the info byte of the following row; for row 31 that lies in
    // the next block of the pattern area.
    if (note != 0) {
        voice.portaValue = 0;
        voice.portaParam = 0;
        if ((info & kInfoPortaOn) != 0) {
            voice.portaParam = ModuleByte(replay, row + 3);
        }
    } else if ((info & (kInfoPortaOn | kInfoPortaOff)) != 0) {
        voice.portaParam = 0;
        if ((info & kInfoPortaOn) != 0) {
            voice.portaParam = ModuleByte(replay, row + 3);
        }
    }
    if ((note & 0x7F) != 0) {
        StartNote(replay, channels, voice, note & 0x7F, info);
    }
    voice.patternPos = static_cast<std::uint16_t>(voice.patternPos + 2);
}

void FcTick(Replay& replay, Channels& channels) {
    --replay.song.speedCounter;
    if (replay.song.speedCounter == 0) {
        replay.song.speedCounter = replay.song.speed;
        for (VoiceState& voice : replay.voices) {
            FcReadRow(replay, channels, voice);
        }
    }
    replay.song.channelMask = 0;
    for (std::size_t v = 0; v < replay.voices.size(); ++v) {
        FcRunFreqSequence(replay, channels, replay.voices[v], static_cast<std::int32_t>(v));
    }
    MixerControl(channels, static_cast<std::uint16_t>(0x8000 | replay.song.channelMask));
    // A new sound's repeat part is latched one tick after the sound started; the channel
    // takes it up when the sound's first run ends.
    for (std::size_t v = 0; v < replay.voices.size(); ++v) {
        VoiceState& voice = replay.voices[v];
        const auto channel = static_cast<std::int32_t>(v);
        if (voice.repeatCountdown == 2) {
            const ModuleAddress repeat = voice.sampleStart + voice.repeatStart;
            MixerSetData(channels, channel, SoundData(replay, repeat, voice.repeatLength));
            MixerSetLength(channels, channel, voice.repeatLength);
            voice.repeatCountdown = 0;
        } else if (voice.repeatCountdown != 0) {
            --voice.repeatCountdown;
        }
    }
}

}  // namespace zantor
