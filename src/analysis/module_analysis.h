// What a module holds and what its tune can reach: the sequence, the patterns, volume and
// frequency sequences, instruments and pack entries that playing it may use.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace zantor {

struct SampleSlotInfo {
    std::uint64_t offset;  // in the file
    std::uint16_t length;  // words
    std::uint16_t repeatStart;
    std::uint16_t repeatLength;
    bool holdsPack;
};

struct ModuleAnalysis {
    std::uint32_t sequenceLength;  // bytes, as the header gives it
    std::uint32_t rows;            // whole rows that play, at most 5041
    std::uint8_t initialSpeed;     // ticks per row at the start
    std::array<SampleSlotInfo, 10> slots;
    std::array<std::uint8_t, 80> waveLengths;  // words
    std::bitset<256> patternsUsed;
    std::bitset<256> volumeSequencesUsed;
    std::bitset<256> frequencySequencesUsed;
    std::bitset<90> instrumentsUsed;  // 0-9 sample slots, 10-89 waveforms, by 0xE2 and 0xE4
    std::array<std::bitset<256>, 10> packEntriesUsed;  // by 0xE9, per slot
};

// Reads the header and follows what the sequence, the patterns and the sequences can reach.
// The image must begin with a module header of at least 193 bytes with one whole row.
ModuleAnalysis AnalyseModule(std::span<const std::uint8_t> image);

// Where in the sequence a voice meets something: sequence row and voice.
struct SequencePlace {
    std::uint32_t row;
    std::uint8_t voice;
};

// The note that first selected a volume sequence.
struct NotePlace {
    SequencePlace entry;  // the sequence row and voice that play the pattern
    std::uint8_t pattern;
    std::uint8_t patternRow;
    std::int8_t soundTranspose;
};

// What first named a frequency sequence: byte 1 of a volume sequence, or an 0xE7 in another
// frequency sequence.
struct FreqSeqNamer {
    bool byVolumeSequence;
    std::uint8_t sequence;  // the volume or frequency sequence that names it
    std::uint8_t position;  // of the 0xE7 in that frequency sequence
};

// What a walk through everything the tune can reach meets. Each call is made as the walk gets
// there; a visitor overrides what it wants to know. Positions are byte positions in a 64-byte
// block.
class ModuleVisitor {
  public:
    virtual ~ModuleVisitor() = default;
    // A voice enters a pattern: at the start (row 0) and at every sequence row.
    virtual void Pattern(const SequencePlace& /*entry*/, std::uint8_t /*pattern*/) {}
    // The rows of a pattern are walked once for each sound transpose it is played with, the
    // first time it is: the next two calls are made for those walks.
    // A played row 31 with info bit 7, whose portamento parameter lies after its pattern.
    virtual void LastRowPortamento(const SequencePlace& /*entry*/, std::uint8_t /*pattern*/) {}
    // A note selects a volume sequence (sound transpose added).
    virtual void Note(const NotePlace& /*note*/, std::uint8_t /*volumeSequence*/) {}
    // Once per volume sequence that a note selects, in number order, before its data are walked.
    virtual void VolumeSequence(std::uint8_t /*number*/, const NotePlace& /*firstNote*/) {}
    // A reachable 0xE0 in volume data, with its target (x AND 0x3F).
    virtual void VolumeJump(std::uint8_t /*sequence*/, std::uint8_t /*position*/,
                            std::uint8_t /*target*/) {}
    // The volume data run past byte 63: the step at `position` reads byte 64 (`readsPast`), or
    // ends at byte 63 so that the next step would begin at byte 64.
    virtual void VolumeRunsPast(std::uint8_t /*sequence*/, std::uint8_t /*position*/,
                                bool /*readsPast*/) {}
    // 0xE0 jumps that come back to `position` without reaching anything else.
    virtual void VolumeEndlessJumps(std::uint8_t /*sequence*/, std::uint8_t /*position*/) {}
    // Once per frequency sequence reached, with what first named it.
    virtual void FrequencySequence(std::uint8_t /*number*/, const FreqSeqNamer& /*namer*/) {}
    // A reachable 0xE2, 0xE4 or 0xE9 with its two argument bytes.
    virtual void SoundCommand(std::uint8_t /*sequence*/, std::uint8_t /*position*/,
                              std::uint8_t /*command*/, std::uint8_t /*first*/,
                              std::uint8_t /*second*/) {}
    // The frequency sequence runs past byte 63: the step at `position` reads byte 64
    // (`readsPast`), or ends at byte 63 so that the next step would begin at byte 64.
    virtual void FrequencyRunsPast(std::uint8_t /*sequence*/, std::uint8_t /*position*/,
                                   bool /*readsPast*/) {}
    // A chain of 0xE0, 0xE7 and 0xE8 0 that comes back to `position` of `sequence` without a
    // fetch, an end or a hold: a pass that would never end.
    virtual void FrequencyEndlessChain(std::uint8_t /*sequence*/, std::uint8_t /*position*/) {}
};

// Walks the sequence's rows (at most 5041), the patterns they name, the volume sequences their
// notes select and the frequency sequences those name, through every place a pass can reach.
// Every place is visited once, so the walk ends for any image. Same precondition as
// AnalyseModule.
void WalkModule(std::span<const std::uint8_t> image, ModuleVisitor& visitor);

}  // namespace zantor
