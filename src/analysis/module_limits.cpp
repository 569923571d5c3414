// Checks a module against the limits of a well-formed module: the sequence's size, every place
// the reachable numbers lead to lying inside the file, every sample slot, waveform and pack
// entry lying inside it with its repeat part inside its sound (played or not), instrument and
// pack entry numbers, volume jump targets, and sequences that end within their block and in
// finite chains.
#include "analysis/module_limits.h"

#include <algorithm>
#include <bitset>
#include <cstdarg>
#include <cstdio>

#include "replay/module_format.h"
#include "replay/module_header.h"

namespace zantor {

using namespace fc14;

namespace {

// printf-style, for lines that carry several numbers.
// The Windows cross build formats with the C runtime's C99 printf, which its headers name.
#ifdef __MINGW_PRINTF_FORMAT
std::string Format(const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
#else
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif
std::string Format(const char* format, ...) {
    char text[512];  // the longest line, with every number at its widest, takes about 210
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// "1 word", "16 words".
std::string Words(unsigned count) {
    return Format("%u word%s", count, count == 1 ? "" : "s");
}

// Ends a line about a sound, so that damage where the tune is heard can be told from damage in
// a sound it never plays.
const char* PlayedMark(bool played) {
    return played ? " (played)" : " (not played)";
}

std::string Describe(const SequencePlace& entry) {
    return Format("sequence row %u, voice %u", entry.row, entry.voice);
}

std::string Describe(const NotePlace& note) {
    return Format("note in row %u of pattern %u, %s, sound transpose %d", note.patternRow,
                  note.pattern, Describe(note.entry).c_str(), note.soundTranspose);
}

std::string Describe(const FreqSeqNamer& namer) {
    if (namer.byVolumeSequence) {
        return Format("named by volume sequence %u", namer.sequence);
    }
    return Format("named by 0xE7 at byte %u of frequency sequence %u", namer.position,
                  namer.sequence);
}

// How a step at `position` leaves its 64-byte block.
std::string StepPastBlock(std::uint8_t position, bool readsPast) {
    if (readsPast) {
        return Format("the step at byte %u reads byte 64", position);
    }
    return Format("after the step at byte %u the next one would begin at byte 64", position);
}

class LimitChecker : public ModuleVisitor {
  public:
    LimitChecker(std::span<const std::uint8_t> image, const ModuleAnalysis& analysis)
        : size_(image.size()),
          analysis_(analysis),
          patternArea_(ReadBigEndian(image, kPatternOffsetField, 4)),
          freqSeqArea_(ReadBigEndian(image, kFreqSeqOffsetField, 4)),
          volSeqArea_(ReadBigEndian(image, kVolSeqOffsetField, 4)) {}

    std::vector<std::string> TakeLines() { return std::move(lines_); }

    // Whether bytes [start, start + count) lie in the file; if not, says so about `what`,
    // with `mark` at the end of the line.
    bool CheckInside(const std::string& what, std::uint64_t start, std::uint64_t count,
                     const char* mark = "") {
        if (count == 0 || start + count <= size_) {
            return true;
        }
        Add(Format("%s: bytes %llu to %llu run past the end of the file (%zu bytes)%s",
                   what.c_str(), static_cast<unsigned long long>(start),
                   static_cast<unsigned long long>(start + count - 1), size_, mark));
        return false;
    }

    void Add(std::string line) {
        if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) {
            lines_.push_back(std::move(line));
        }
    }

    void Pattern(const SequencePlace& entry, std::uint8_t pattern) override {
        if (!patternsChecked_[pattern]) {
            patternsChecked_.set(pattern);
            CheckInside(Format("pattern %u (%s)", pattern, Describe(entry).c_str()),
                        patternArea_ + kBlockSize * pattern, kBlockSize);
        }
    }

    void LastRowPortamento(const SequencePlace& entry, std::uint8_t pattern) override {
        const std::uint64_t parameter = patternArea_ + kBlockSize * pattern + kBlockSize + 1;
        if (parameter >= size_ && !portamentoChecked_[pattern]) {
            portamentoChecked_.set(pattern);
            Add(
                Format("pattern %u (%s): row 31 takes its portamento parameter from byte %llu, "
                       "past the end of the file (%zu bytes)",
                       pattern, Describe(entry).c_str(), static_cast<unsigned long long>(parameter),
                       size_));
        }
    }

    void VolumeSequence(std::uint8_t number, const NotePlace& firstNote) override {
        CheckInside(Format("volume sequence %u (%s)", number, Describe(firstNote).c_str()),
                    volSeqArea_ + kBlockSize * number, kBlockSize);
    }

    void VolumeJump(std::uint8_t sequence, std::uint8_t position, std::uint8_t target) override {
        if (target < kVolumeDataOffset) {
            Add(
                Format("volume sequence %u, byte %u: 0xE0 jumps to byte %u, before the first "
                       "data byte 5",
                       sequence, position, target));
        }
    }

    void VolumeRunsPast(std::uint8_t sequence, std::uint8_t position, bool readsPast) override {
        Add(Format("volume sequence %u: its data run past the end of the 64-byte block (%s)",
                   sequence, StepPastBlock(position, readsPast).c_str()));
    }

    void VolumeEndlessJumps(std::uint8_t sequence, std::uint8_t position) override {
        Add(
            Format("volume sequence %u, byte %u: 0xE0 jumps come back to it without setting a "
                   "volume, a hold or an end",
                   sequence, position));
    }

    void FrequencySequence(std::uint8_t number, const FreqSeqNamer& namer) override {
        CheckInside(Format("frequency sequence %u (%s)", number, Describe(namer).c_str()),
                    freqSeqArea_ + kBlockSize * number, kBlockSize);
    }

    void SoundCommand(std::uint8_t sequence, std::uint8_t position, std::uint8_t command,
                      std::uint8_t first, std::uint8_t second) override {
        const std::string where =
            Format("frequency sequence %u, byte %u: 0x%02X", sequence, position, command);
        if (first >= kInstruments) {
            Add(Format("%s names instrument %u, above 89", where.c_str(), first));
        } else if (command != kCmdPackStart) {
            return;
        } else if (first >= kSampleSlots) {
            Add(Format("%s names instrument %u, waveform %u, not a sample slot with a sample pack",
                       where.c_str(), first, first - static_cast<unsigned>(kSampleSlots)));
        } else if (!analysis_.slots[first].holdsPack) {
            Add(Format("%s names sample slot %u, which holds no sample pack", where.c_str(),
                       first));
        } else if (second >= kPackEntries) {
            Add(Format("%s names entry %u of the sample pack in slot %u, above 19", where.c_str(),
                       second, first));
        }
    }

    void FrequencyRunsPast(std::uint8_t sequence, std::uint8_t position, bool readsPast) override {
        Add(Format("frequency sequence %u: runs past the end of its 64-byte block (%s)", sequence,
                   StepPastBlock(position, readsPast).c_str()));
    }

    void FrequencyEndlessChain(std::uint8_t sequence, std::uint8_t position) override {
        Add(
            Format("frequency sequence %u, byte %u: a chain of 0xE0, 0xE7 and 0xE8 0 comes back "
                   "to it without a pitch value, an end or a hold",
                   sequence, position));
    }

  private:
    std::size_t size_;
    const ModuleAnalysis& analysis_;
    std::uint64_t patternArea_;
    std::uint64_t freqSeqArea_;
    std::uint64_t volSeqArea_;
    std::bitset<256> patternsChecked_;
    std::bitset<256> portamentoChecked_;
    std::vector<std::string> lines_;
};

void CheckSequence(const ModuleAnalysis& analysis, std::size_t size, LimitChecker& checker) {
    const std::uint32_t wholeRows = analysis.sequenceLength / kRowSize;
    if (wholeRows > kMaxRows) {
        checker.Add(
            Format("sequence: %u whole rows (sequence length %u), more than the 5041 "
                   "that can play",
                   wholeRows, analysis.sequenceLength));
    }
    const std::uint64_t end = kHeaderSize + kRowSize * static_cast<std::uint64_t>(analysis.rows);
    if (end > size) {
        const std::uint64_t firstOutside = size < kHeaderSize ? 0 : (size - kHeaderSize) / kRowSize;
        checker.Add(Format("sequence: rows %llu to %u run past the end of the file (%zu bytes)",
                           static_cast<unsigned long long>(firstOutside), analysis.rows - 1, size));
    } else if (end + 9 > size) {
        checker.Add(
            Format("sequence: the 9 bytes after its last row (row %u), where voices 1 to "
                   "3 may read a speed, end at byte %llu, past the end of the file (%zu "
                   "bytes)",
                   analysis.rows - 1, static_cast<unsigned long long>(end + 8), size));
    }
}

// A sound's repeat part outside its sound data: a slot's or a pack entry's.
void CheckRepeat(const std::string& what, const SoundRecord& sound, bool played,
                 LimitChecker& checker) {
    if (!RepeatLiesInside(sound)) {
        checker.Add(Format("%s: its repeat part (from byte %u, %s) lies outside its %s%s",
                           what.c_str(), sound.repeatStart, Words(sound.repeatLength).c_str(),
                           Words(sound.length).c_str(), PlayedMark(played)));
    }
}

// Every entry of the pack in a slot, whether an 0xE9 plays it or not.
void CheckPack(std::span<const std::uint8_t> image, std::uint64_t pack, std::size_t slot,
               const ModuleAnalysis& analysis, LimitChecker& checker) {
    for (std::size_t k = 0; k < kPackEntries; ++k) {
        const SoundRecord entry = ReadPackEntry(image, pack, k);
        const bool played = analysis.packEntriesUsed[slot][k];
        const std::string what = Format("sample pack in slot %zu, entry %zu", slot, k);
        checker.CheckInside(what, entry.offset, 2 * static_cast<std::uint64_t>(entry.length),
                            PlayedMark(played));
        CheckRepeat(what, entry, played, checker);
    }
}

// Every sample slot (its sound data and the 2 bytes after it), pack entry and waveform lies in
// the file, and every repeat part in its sound, whether the tune plays it or not.
void CheckSounds(std::span<const std::uint8_t> image, const ModuleAnalysis& analysis,
                 LimitChecker& checker) {
    const std::array<SoundRecord, kSampleSlots> slots = ReadSampleSlots(image);
    for (std::size_t i = 0; i < kSampleSlots; ++i) {
        const SoundRecord& slot = slots[i];
        const bool played = analysis.instrumentsUsed[i];
        const std::string what = Format("sample slot %zu", i);
        checker.CheckInside(what, slot.offset, SlotBytes(slot), PlayedMark(played));
        CheckRepeat(what, slot, played, checker);
        if (analysis.slots[i].holdsPack) {
            CheckPack(image, slot.offset, i, analysis, checker);
        }
    }
    const std::array<SoundRecord, kWaveforms> waveforms = ReadWaveforms(image);
    for (std::size_t w = 0; w < kWaveforms; ++w) {
        checker.CheckInside(Format("waveform %zu", w), waveforms[w].offset,
                            2 * static_cast<std::uint64_t>(waveforms[w].length),
                            PlayedMark(analysis.instrumentsUsed[kSampleSlots + w]));
    }
}

}  // namespace

std::vector<std::string> FindBrokenLimits(std::span<const std::uint8_t> image,
                                          const ModuleAnalysis& analysis) {
    LimitChecker checker(image, analysis);
    CheckSequence(analysis, image.size(), checker);
    WalkModule(image, checker);
    CheckSounds(image, analysis, checker);
    return checker.TakeLines();
}

}  // namespace zantor
