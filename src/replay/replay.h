// The replayer: its tables and records, module start, and the tick routine that writes the
// channels' registers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "channels/channels.h"

namespace zantor {

// The replayer does not keep raw pointers into the module: every place it remembers is an
// address in the module's address space, where address a < image size is byte a of the
// image and the silent sequence lies past any image. Reads go through one bounded accessor.
using ModuleAddress = std::uint64_t;

struct InstrumentEntry {
    ModuleAddress data;
    std::uint16_t length;        // words
    std::uint16_t repeatStart;   // bytes from data
    std::uint16_t repeatLength;  // words
};

struct VoiceState {
    ModuleAddress seqColumn;
    std::int8_t bendSpeed;
    std::uint8_t bendTime;
    std::uint16_t seqOffset;
    std::uint8_t note;
    ModuleAddress volData;
    std::int8_t volSlideSpeed;
    std::uint8_t volSlideTime;
    std::uint16_t volPos;
    ModuleAddress freqSeq;
    std::int8_t soundTranspose;
    std::uint8_t volCounter;
    std::uint8_t volSpeed;
    std::uint8_t volSustain;
    std::uint8_t freqSustain;
    std::uint8_t vibSpeed;
    std::uint8_t vibDepth;
    std::uint8_t vibValue;
    std::uint8_t vibDelay;
    std::uint16_t channelBit;
    ModuleAddress pattern;
    std::uint8_t volSlideToggle;
    std::uint8_t portaToggle;
    std::uint16_t patternPos;
    std::uint8_t bendToggle;
    std::uint8_t freqValue;
    std::int8_t transpose;
    std::uint8_t volume;
    std::uint8_t vibFlags;
    std::uint8_t portaParam;
    std::uint16_t freqPos;
    ModuleAddress seqEnd;
    std::int16_t portaValue;
    std::uint16_t repeatStart;
    std::uint16_t repeatLength;
    ModuleAddress sampleStart;
    std::uint16_t repeatCountdown;
};

struct SongState {
    ModuleAddress freqSeqBase;
    ModuleAddress volSeqBase;
    ModuleAddress patternBase;
    ModuleAddress sequenceBase;
    std::uint16_t speedCounter;
    std::uint16_t speed;
    std::uint16_t channelMask;
    std::uint16_t advanceCount;
};

// A place where a frequency-sequence walk came back to itself and was cut, remembered when a pass
// can start there (the byte is tested for 0xE0 and 0xE1).
struct FreqLoopPlace {
    ModuleAddress sequence;
    std::uint16_t position;
    bool known;
};

// The sound a voice's latest sound command chose (0xE2, 0xE4, or 0xE9 on a pack), for displays:
// the instrument number as the command gives it and, for a pack's entry, the entry's number;
// kNoSoundChosen where there is none. The replay never reads it.
inline constexpr std::uint16_t kNoSoundChosen = 0xFFFF;
struct SoundChoice {
    std::uint16_t instrument;
    std::uint16_t packEntry;
};

inline constexpr ModuleAddress kSilentSequenceAddress = ModuleAddress{1} << 40;
// Where the sound of an instrument or pack entry that does not exist lies: never in an image,
// so the channel is given silence for it.
inline constexpr ModuleAddress kNoSoundAddress = ModuleAddress{1} << 41;
extern const std::array<std::uint8_t, 8> silentSequence;
extern const std::array<std::uint16_t, 128> periodTable;

// Everything the replayer keeps while a module plays: the module (owned by the caller, alive
// while it plays), its instrument table, voices and song counters.
struct Replay {
    std::span<const std::uint8_t> moduleBytes;
    std::array<InstrumentEntry, 90> instrumentTable;
    std::array<VoiceState, 4> voices;
    SongState song;
    // How often each voice has gone from its last sequence row back to row 0 since FcStart; what
    // the services use to tell where one pass of the tune ends. The replay itself never reads it.
    std::array<std::uint32_t, 4> sequenceLoops;
    // For each voice, the place where its last frequency-sequence pass was cut because the walk
    // came back to it. A pass that starts there goes round the same loop and is cut there again,
    // so it need not walk: on a hostile file a tick then costs what any tick costs. Only the
    // module's bytes decide it; FcStart forgets it.
    std::array<FreqLoopPlace, 4> freqLoops;
    // What each voice's latest sound command chose, for displays; the replay never reads it.
    // FcStart sets none.
    std::array<SoundChoice, 4> soundsChosen;
};

// Every function works on one replay and writes the channels it is given, voice v to channel v;
// replays share nothing, so different tunes may play on different threads at once.

// Checks the magic and prepares the replayer to play the image from its start, resetting the
// channels. Returns 1, or 0 (changing nothing) for an image that is not a module, is shorter
// than its header and first sequence row, or has no whole sequence row. The image must stay
// alive and unchanged while FcTick runs.
int FcStart(Replay& replay, Channels& channels, std::span<const std::uint8_t> image);
// Plays the next 1/50 second of the tune. Only after a successful FcStart.
void FcTick(Replay& replay, Channels& channels);

// The steps of a tick, one voice at a time.
void FcReadRow(Replay& replay, Channels& channels, VoiceState& voice);
void FcRunFreqSequence(Replay& replay, Channels& channels, VoiceState& voice, std::int32_t channel);
std::uint16_t FcRunVolumeAndPitch(const Replay& replay, VoiceState& voice);

}  // namespace zantor
