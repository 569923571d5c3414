// The replayer's tables and records, and the module start that builds them from an image.
#include "channels/channels.h"
#include "replay/module_format.h"
#include "replay/module_header.h"
#include "replay/module_memory.h"
#include "replay/replay.h"

namespace zantor {

using namespace fc14;

// Serves a reset voice as both volume data and frequency sequence: volume and pitch value 1 on
// the first tick, 0 on the next six, then a hold at the 0xE1.
const std::array<std::uint8_t, 8> silentSequence = {0x01, 0x00, 0x00, 0x00,
                                                    0x00, 0x00, 0x00, kCmdEnd};

namespace {

std::uint32_t HeaderLong(std::span<const std::uint8_t> image, std::size_t field) {
    return ReadBigEndian(image, field, 4);
}

void BuildInstrumentTable(Replay& replay, std::span<const std::uint8_t> image) {
    const std::array<SoundRecord, kSampleSlots> slots = ReadSampleSlots(image);
    const std::array<SoundRecord, kWaveforms> waveforms = ReadWaveforms(image);
    for (std::size_t i = 0; i < kSampleSlots; ++i) {
        replay.instrumentTable[i] = ModuleInstrument(slots[i]);
    }
    for (std::size_t w = 0; w < kWaveforms; ++w) {
        replay.instrumentTable[kSampleSlots + w] = ModuleInstrument(waveforms[w]);
    }
}

}  // namespace

int FcStart(Replay& replay, Channels& channels, std::span<const std::uint8_t> image) {
    if (!HasMagic(image, 0, kModuleMagic) || image.size() < kMinimumImageSize) {
        return 0;
    }
    // More rows than the voices' 16-bit row offset can reach are never played.
    const std::uint32_t rows = ReadPlayedRows(image);
    if (rows == 0) {
        return 0;
    }
    replay.moduleBytes = image;

    replay.song.sequenceBase = kHeaderSize;
    replay.song.patternBase = HeaderLong(image, kPatternOffsetField);
    replay.song.freqSeqBase = HeaderLong(image, kFreqSeqOffsetField);
    replay.song.volSeqBase = HeaderLong(image, kVolSeqOffsetField);
    BuildInstrumentTable(replay, image);

    const std::uint16_t speed = ReadInitialSpeed(image);
    replay.song.speed = speed;
    replay.song.speedCounter = speed;
    replay.song.advanceCount = 0;
    replay.song.channelMask = 0;

    for (std::size_t v = 0; v < replay.voices.size(); ++v) {
        VoiceState& voice = replay.voices[v];
        voice = VoiceState{};
        voice.volData = kSilentSequenceAddress;
        voice.freqSeq = kSilentSequenceAddress;
        voice.seqOffset = kRowSize;  // the first advance enters row 1
        voice.volCounter = 1;
        voice.volSpeed = 1;
        voice.channelBit = static_cast<std::uint16_t>(1u << v);
        voice.seqColumn = replay.song.sequenceBase + 3 * v;
        voice.seqEnd = replay.song.sequenceBase + kRowSize * rows + 3 * v;
        voice.pattern = replay.song.patternBase + kBlockSize * ModuleByte(replay, voice.seqColumn);
        voice.transpose = static_cast<std::int8_t>(ModuleByte(replay, voice.seqColumn + 1));
        voice.soundTranspose = static_cast<std::int8_t>(ModuleByte(replay, voice.seqColumn + 2));
        replay.sequenceLoops[v] = 0;
        replay.freqLoops[v] = FreqLoopPlace{};
        replay.soundsChosen[v] = {zantor::kNoSoundChosen, zantor::kNoSoundChosen};
    }
    ChannelsReset(channels);
    return 1;
}

}  // namespace zantor
