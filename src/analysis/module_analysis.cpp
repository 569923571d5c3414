// Follows a module's numbers the way the replayer would, without playing it.
#include "analysis/module_analysis.h"

#include <optional>
#include <vector>

#include "replay/module_format.h"
#include "replay/module_header.h"

namespace zantor {

using namespace fc14;

namespace {

struct Areas {
    std::uint64_t pattern;
    std::uint64_t freqSeq;
    std::uint64_t volSeq;
};

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> image) : image_(image) {}
    std::uint8_t Byte(std::uint64_t at) const {
        return static_cast<std::uint8_t>(ReadBigEndian(image_, at, 1));
    }
    std::uint32_t Number(std::uint64_t at, int width) const {
        return ReadBigEndian(image_, at, width);
    }
    std::span<const std::uint8_t> Image() const { return image_; }

  private:
    std::span<const std::uint8_t> image_;
};

Areas ReadAreas(const Reader& file) {
    return {file.Number(kPatternOffsetField, 4), file.Number(kFreqSeqOffsetField, 4),
            file.Number(kVolSeqOffsetField, 4)};
}

void ReadHeader(std::span<const std::uint8_t> image, ModuleAnalysis& analysis) {
    analysis.sequenceLength = ReadBigEndian(image, kSequenceLengthField, 4);
    analysis.rows = ReadPlayedRows(image);
    analysis.initialSpeed = ReadInitialSpeed(image);
    const std::array<SoundRecord, kSampleSlots> slots = ReadSampleSlots(image);
    for (std::size_t i = 0; i < kSampleSlots; ++i) {
        const SoundRecord& slot = slots[i];
        analysis.slots[i] = {slot.offset, slot.length, slot.repeatStart, slot.repeatLength,
                             HasMagic(image, slot.offset, kPackMagic)};
    }
    const std::array<SoundRecord, kWaveforms> waveforms = ReadWaveforms(image);
    for (std::size_t w = 0; w < kWaveforms; ++w) {
        analysis.waveLengths[w] = static_cast<std::uint8_t>(waveforms[w].length);
    }
}

// True when a step of `bytes` bytes at position, or the step after it, would read beyond the
// block's byte 63.
bool LeavesBlock(std::size_t position, std::size_t bytes) {
    return position + bytes >= kBlockSize;
}

// For a step that leaves the block: true when its own `bytes` bytes reach byte 64, false when
// it ends at byte 63 and only the step after it would begin at byte 64.
bool ReadsPastBlock(std::size_t position, std::size_t bytes) {
    return position + bytes > kBlockSize;
}

// The places a walk has reached (positions of one volume sequence, or places across all
// frequency sequences) and, for each place whose byte leads on without ending the step or pass
// (a jump, 0xE7, 0xE8 0), the place it leads to. A chain of such links that comes back to
// itself is a step that never ends.
class LinkedPlaces {
  public:
    explicit LinkedPlaces(std::size_t count) : reached_(count, 0), next_(count, kNone) {}

    // True the first time a place is reached.
    bool Reach(std::size_t place) {
        if (reached_[place] != 0) {
            return false;
        }
        reached_[place] = 1;
        inOrder_.push_back(place);
        return true;
    }
    void Link(std::size_t from, std::size_t to) { next_[from] = to; }

    // Calls found(place) once for each closed chain of links that a reached place leads into,
    // with the place where the chain first comes back.
    template <typename Found>
    void FindClosedChains(Found found) const {
        std::vector<std::uint8_t> state(next_.size(), kUnseen);
        std::vector<std::size_t> path;
        for (const std::size_t start : inOrder_) {
            if (state[start] != kUnseen) {
                continue;
            }
            std::size_t place = start;
            while (place != kNone && state[place] == kUnseen) {
                state[place] = kOnPath;
                path.push_back(place);
                place = next_[place];
            }
            if (place != kNone && state[place] == kOnPath) {
                found(place);
            }
            for (const std::size_t done : path) {
                state[done] = kDone;
            }
            path.clear();
        }
    }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::uint8_t kUnseen = 0;
    static constexpr std::uint8_t kOnPath = 1;
    static constexpr std::uint8_t kDone = 2;
    std::vector<std::uint8_t> reached_;
    std::vector<std::size_t> inOrder_;  // the reached places, in the order they were reached
    std::vector<std::size_t> next_;
};

// The notes of every pattern that a voice plays, each with the sound transpose of its row.
// Returns the note that first selected each volume sequence.
std::array<std::optional<NotePlace>, 256> FollowSequence(const Reader& file, const Areas& areas,
                                                         ModuleVisitor& visitor) {
    std::array<std::optional<NotePlace>, 256> firstNotes{};
    // A pattern played with a sound transpose it was played with before reaches nothing new.
    std::vector<std::uint8_t> walked(256 * 256, 0);
    const std::uint32_t rows = ReadPlayedRows(file.Image());
    for (std::uint32_t row = 0; row < rows; ++row) {
        for (std::uint8_t voice = 0; voice < 4; ++voice) {
            const SequencePlace entry{row, voice};
            const std::uint64_t at = kHeaderSize + kRowSize * row + 3 * voice;
            const std::uint8_t pattern = file.Byte(at);
            const std::uint8_t transposeByte = file.Byte(at + 2);
            const auto soundTranspose = static_cast<std::int8_t>(transposeByte);
            visitor.Pattern(entry, pattern);
            if (walked[pattern * 256 + transposeByte] != 0) {
                continue;
            }
            walked[pattern * 256 + transposeByte] = 1;
            const std::uint64_t start = areas.pattern + kBlockSize * pattern;
            for (std::uint8_t k = 0; k < kPatternRows; ++k) {
                const std::uint8_t note = file.Byte(start + 2 * k);
                if (k > 0 && note == kPatternEnd) {
                    break;
                }
                const std::uint8_t info = file.Byte(start + 2 * k + 1);
                if (k == kPatternRows - 1 && (info & 0x80) != 0) {
                    visitor.LastRowPortamento(entry, pattern);
                }
                if ((note & 0x7F) == 0) {
                    continue;
                }
                const NotePlace place{entry, pattern, k, soundTranspose};
                const auto number = static_cast<std::uint8_t>((info & 0x3F) + soundTranspose);
                visitor.Note(place, number);
                if (!firstNotes[number]) {
                    firstNotes[number] = place;
                }
            }
        }
    }
    return firstNotes;
}

// Walks the volume data of one sequence from its first data byte through every step.
void FollowVolumeData(const Reader& file, const Areas& areas, std::uint8_t number,
                      ModuleVisitor& visitor) {
    const std::uint64_t base = areas.volSeq + kBlockSize * number;
    LinkedPlaces places(kBlockSize);
    std::vector<std::uint8_t> pending;
    bool runsPast = false;
    const auto reportRunsPast = [&](std::uint8_t position, std::size_t bytes) {
        if (!runsPast) {
            runsPast = true;
            visitor.VolumeRunsPast(number, position, ReadsPastBlock(position, bytes));
        }
    };
    // A step of `bytes` bytes at position; the next step begins after it, inside the block.
    const auto continueAfter = [&](std::uint8_t position, std::size_t bytes) {
        if (LeavesBlock(position, bytes)) {
            reportRunsPast(position, bytes);
        } else if (places.Reach(position + bytes)) {
            pending.push_back(static_cast<std::uint8_t>(position + bytes));
        }
    };
    places.Reach(kVolumeDataOffset);
    pending.push_back(kVolumeDataOffset);
    while (!pending.empty()) {
        const std::uint8_t position = pending.back();
        pending.pop_back();
        switch (file.Byte(base + position)) {
            case kCmdEnd:
                break;
            case kCmdJump: {
                const auto target =
                    static_cast<std::uint8_t>(file.Byte(base + position + 1) & 0x3F);
                visitor.VolumeJump(number, position, target);
                if (LeavesBlock(position, 1)) {
                    reportRunsPast(position, 2);  // the jump's target byte lies past the block
                }
                // A target below the first data byte lands outside the block; not followed.
                if (target >= kVolumeDataOffset) {
                    places.Link(position, target);
                    if (places.Reach(target)) {
                        pending.push_back(target);
                    }
                }
                break;
            }
            case kCmdHold:
                continueAfter(position, 2);
                break;
            case kCmdSlide:
                continueAfter(position, 3);
                break;
            default:
                continueAfter(position, 1);
                break;
        }
    }
    places.FindClosedChains([&](std::size_t place) {
        visitor.VolumeEndlessJumps(number, static_cast<std::uint8_t>(place));
    });
}

// Every place of every frequency sequence that a pass can reach, a place being a sequence, a
// position and whether the byte there gets the end-mark tests (not after an 0xE0).
class FrequencyWalk {
  public:
    FrequencyWalk(const Reader& file, const Areas& areas, ModuleVisitor& visitor)
        : file_(file), areas_(areas), visitor_(visitor), places_(256 * kBlockSize * 2) {}

    void ReachSequence(std::uint8_t number, const FreqSeqNamer& namer) {
        if (!sequencesReached_[number]) {
            sequencesReached_.set(number);
            visitor_.FrequencySequence(number, namer);
        }
        Push(Place(number, 0, true));
    }

    void Run() {
        while (!pending_.empty()) {
            const std::size_t place = pending_.back();
            pending_.pop_back();
            Visit(place);
        }
        places_.FindClosedChains([&](std::size_t place) {
            visitor_.FrequencyEndlessChain(SequenceOf(place), PositionOf(place));
        });
    }

  private:
    static std::size_t Place(std::uint8_t sequence, std::size_t position, bool tested) {
        return (sequence * kBlockSize + position) * 2 + (tested ? 1 : 0);
    }
    static std::uint8_t SequenceOf(std::size_t place) {
        return static_cast<std::uint8_t>(place / 2 / kBlockSize);
    }
    static std::uint8_t PositionOf(std::size_t place) {
        return static_cast<std::uint8_t>(place / 2 % kBlockSize);
    }

    void Push(std::size_t place) {
        if (places_.Reach(place)) {
            pending_.push_back(place);
        }
    }
    void LinkTo(std::size_t from, std::size_t to) {
        places_.Link(from, to);
        Push(to);
    }
    // A step of `bytes` bytes at position that leaves the block.
    void ReportRunsPast(std::uint8_t sequence, std::uint8_t position, std::size_t bytes) {
        if (!runsPast_[sequence]) {
            runsPast_.set(sequence);
            visitor_.FrequencyRunsPast(sequence, position, ReadsPastBlock(position, bytes));
        }
    }
    // A pass that ends after `bytes` bytes at position; the next tick's pass begins after them.
    void ContinueAfter(std::uint8_t sequence, std::uint8_t position, std::size_t bytes) {
        if (LeavesBlock(position, bytes)) {
            ReportRunsPast(sequence, position, bytes);
        } else {
            Push(Place(sequence, position + bytes, true));
        }
    }

    void Visit(std::size_t place) {
        const std::uint8_t sequence = SequenceOf(place);
        const std::uint8_t position = PositionOf(place);
        const bool tested = place % 2 == 1;
        const std::uint64_t at = areas_.freqSeq + kBlockSize * sequence + position;
        const std::uint8_t command = file_.Byte(at);
        const auto argument = [&](std::uint64_t i) { return file_.Byte(at + i); };
        if (tested && command == kCmdEnd) {
            return;
        }
        if (tested && command == kCmdJump) {
            if (LeavesBlock(position, 1)) {
                ReportRunsPast(sequence, position, 2);  // the target byte lies past the block
            }
            LinkTo(place, Place(sequence, argument(1) & 0x3F, false));
            return;
        }
        switch (command) {
            case kCmdInstrumentStart:
            case kCmdInstrumentChange:
                visitor_.SoundCommand(sequence, position, command, argument(1), 0);
                ContinueAfter(sequence, position, 3);  // the command, its argument, the fetch
                return;
            case kCmdPackStart:
                visitor_.SoundCommand(sequence, position, command, argument(1), argument(2));
                ContinueAfter(sequence, position, 4);
                return;
            case kCmdVibrato:
            case kCmdSlide:
                ContinueAfter(sequence, position, 4);
                return;
            case kCmdSequenceJump:
                if (LeavesBlock(position, 1)) {
                    ReportRunsPast(sequence, position, 2);
                }
                ReachSequence(argument(1), {false, sequence, position});
                places_.Link(place, Place(argument(1), 0, true));
                return;
            case kCmdHold:
                if (argument(1) != 0) {
                    ContinueAfter(sequence, position, 2);
                } else if (LeavesBlock(position, 2)) {
                    ReportRunsPast(sequence, position, 2);
                } else {
                    LinkTo(place, Place(sequence, position + 2, true));
                }
                return;
            default:
                ContinueAfter(sequence, position, 1);  // a pitch value
                return;
        }
    }

    const Reader& file_;
    const Areas& areas_;
    ModuleVisitor& visitor_;
    LinkedPlaces places_;
    std::vector<std::size_t> pending_;
    std::bitset<256> sequencesReached_;
    std::bitset<256> runsPast_;
};

class AnalysisVisitor : public ModuleVisitor {
  public:
    explicit AnalysisVisitor(ModuleAnalysis& analysis) : analysis_(analysis) {}

    void Pattern(const SequencePlace& /*entry*/, std::uint8_t pattern) override {
        analysis_.patternsUsed.set(pattern);
    }
    void Note(const NotePlace& /*note*/, std::uint8_t volumeSequence) override {
        analysis_.volumeSequencesUsed.set(volumeSequence);
    }
    void FrequencySequence(std::uint8_t number, const FreqSeqNamer& /*namer*/) override {
        analysis_.frequencySequencesUsed.set(number);
    }
    void SoundCommand(std::uint8_t /*sequence*/, std::uint8_t /*position*/, std::uint8_t command,
                      std::uint8_t first, std::uint8_t second) override {
        if (command == kCmdPackStart) {
            if (first < kSampleSlots) {
                analysis_.packEntriesUsed[first].set(second);
            }
        } else if (first < kInstruments) {
            analysis_.instrumentsUsed.set(first);
        }
    }

  private:
    ModuleAnalysis& analysis_;
};

}  // namespace

void WalkModule(std::span<const std::uint8_t> image, ModuleVisitor& visitor) {
    const Reader file(image);
    const Areas areas = ReadAreas(file);
    const std::array<std::optional<NotePlace>, 256> firstNotes =
        FollowSequence(file, areas, visitor);
    FrequencyWalk frequencies(file, areas, visitor);
    for (std::size_t m = 0; m < firstNotes.size(); ++m) {
        if (!firstNotes[m]) {
            continue;
        }
        const auto number = static_cast<std::uint8_t>(m);
        visitor.VolumeSequence(number, *firstNotes[m]);
        FollowVolumeData(file, areas, number, visitor);
        frequencies.ReachSequence(file.Byte(areas.volSeq + kBlockSize * m + 1), {true, number, 1});
    }
    frequencies.Run();
}

ModuleAnalysis AnalyseModule(std::span<const std::uint8_t> image) {
    ModuleAnalysis analysis{};
    ReadHeader(image, analysis);
    AnalysisVisitor visitor(analysis);
    WalkModule(image, visitor);
    return analysis;
}

}  // namespace zantor
