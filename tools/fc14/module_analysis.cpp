// Follows a module's numbers the way the replayer would, without playing it.
#include "module_analysis.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "replay/module_format.h"

namespace fc14tool {

using namespace fc14;

namespace {

// Works out which patterns, sequences, instruments and pack entries a tune can reach, from the
// bytes of the image alone. AnalyseModule reads the header first, because the row count found
// there bounds FollowSequence. That step marks patterns and volume sequences; the volume sequences
// name frequency sequences, and these can name further ones, so a work list runs until nothing new
// turns up. All results collect in one ModuleAnalysis passed by reference, and Areas holds the
// file offsets from which block addresses are computed.
struct Areas {
    std::uint64_t pattern;
    std::uint64_t freqSeq;
    std::uint64_t volSeq;
};

// Only views the image, which must outlive it. Positions are 64 bits wide, so adding a block's
// distance to a 32-bit offset from the file cannot wrap.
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

void ReadHeader(const Reader& file, ModuleAnalysis& analysis) {
    analysis.sequenceLength = file.Number(kSequenceLengthField, 4);
    // The division drops an incomplete last row, and the cap bounds the walk whatever length the
    // file claims.
    analysis.rows = std::min<std::uint32_t>(analysis.sequenceLength / kRowSize, kMaxRows);
    const std::uint8_t speed = file.Byte(kHeaderSize + kSpeedInRow);
    // A stored speed of 0 counts as 3.
    analysis.initialSpeed = speed == 0 ? 3 : speed;
    // Only the first sample's offset is stored; the others follow from the lengths.
    std::uint64_t slot = file.Number(kSampleOffsetField, 4);
    for (std::size_t i = 0; i < kSampleSlots; ++i) {
        const std::uint64_t descriptor = kSampleInfoField + kSampleDescriptorSize * i;
        SampleSlotInfo& info = analysis.slots[i];
        info.offset = slot;
        info.length = static_cast<std::uint16_t>(file.Number(descriptor, 2));
        info.repeatStart = static_cast<std::uint16_t>(file.Number(descriptor + 2, 2));
        info.repeatLength = static_cast<std::uint16_t>(file.Number(descriptor + 4, 2));
        info.holdsPack = HasMagic(file.Image(), slot, kPackMagic);
        // Lengths count words, and two more bytes follow each sample: 100 words at offset 1000 put
        // the next sample at 1202.
        slot += 2 * static_cast<std::uint64_t>(info.length) + 2;
    }
    for (std::size_t w = 0; w < kWaveforms; ++w) {
        analysis.waveLengths[w] = file.Byte(kWaveLengthField + w);
    }
}

// The notes of every pattern that a voice plays, each with the sound transpose of its row.
void FollowSequence(const Reader& file, const Areas& areas, ModuleAnalysis& analysis) {
    for (std::uint32_t row = 0; row < analysis.rows; ++row) {
        for (std::uint64_t voice = 0; voice < 4; ++voice) {
            // A voice's entry takes three bytes, so voice 2 starts 6 bytes into the row.
            const std::uint64_t entry = kHeaderSize + kRowSize * row + 3 * voice;
            const std::uint8_t pattern = file.Byte(entry);
            const auto soundTranspose = file.Byte(entry + 2);
            analysis.patternsUsed.set(pattern);
            const std::uint64_t start = areas.pattern + kBlockSize * pattern;
            for (std::uint64_t k = 0; k < kPatternRows; ++k) {
                const std::uint8_t note = file.Byte(start + 2 * k);
                // The end mark counts only from the second row on; in the first row the same byte
                // is treated as a note.
                if (k > 0 && note == kPatternEnd) {
                    break;
                }
                // Bit 7 is ignored, so 0x00 and 0x80 both name no note and their info byte is not
                // used.
                if ((note & 0x7F) != 0) {
                    const std::uint8_t info = file.Byte(start + 2 * k + 1);
                    // The sum wraps at 8 bits, so a transpose of 0xFF acts as -1: 5 + 0xFF gives
                    // 4.
                    analysis.volumeSequencesUsed.set(
                        static_cast<std::uint8_t>((info & 0x3F) + soundTranspose));
                }
            }
        }
    }
}

// Walks one frequency sequence through every place a pass can reach: from byte 0, after each
// fetch, hold and jump. Sequences it names with 0xE7 are queued in `pending`.
void FollowFrequencySequence(const Reader& file, const Areas& areas, std::uint8_t number,
                             ModuleAnalysis& analysis, std::vector<std::uint8_t>& pending) {
    const std::uint64_t base = areas.freqSeq + kBlockSize * number;
    std::vector<std::pair<std::uint64_t, bool>> places{{0, true}};  // position, end tests made
    // Two entries per position, because a place reached by a jump skips the end tests and can lead
    // elsewhere than the same place reached in sequence.
    std::vector<bool> seen(2 * kBlockSize, false);
    while (!places.empty()) {
        const std::uint64_t pos = places.back().first;
        const bool tested = places.back().second;
        places.pop_back();
        // Each state is followed once, so a sequence that jumps back on itself still ends. The
        // position is checked first because it indexes `seen`.
        if (pos >= kBlockSize || seen[2 * pos + (tested ? 1 : 0)]) {
            continue;
        }
        seen[2 * pos + (tested ? 1 : 0)] = true;
        const std::uint8_t command = file.Byte(base + pos);
        const auto argument = [&](std::uint64_t i) { return file.Byte(base + pos + i); };
        if (tested && command == kCmdEnd) {
            continue;
        }
        if (tested && command == kCmdJump) {
            // The mask keeps the target within 0 to 63.
            places.emplace_back(argument(1) & 0x3F, false);
            continue;
        }
        // The place of the value fetched after a command: a two-byte command at 0 fetches at 2 and
        // goes on at 3. Without a command the byte itself is the value.
        std::uint64_t fetchAt = pos;
        switch (command) {
            case kCmdInstrumentStart:
            case kCmdInstrumentChange:
                // A number out of range marks nothing, but the command still takes up its bytes.
                if (argument(1) < kInstruments) {
                    analysis.instrumentsUsed.set(argument(1));
                }
                fetchAt = pos + 2;
                break;
            case kCmdPackStart:
                if (argument(1) < kSampleSlots) {
                    analysis.packEntriesUsed[argument(1)].set(argument(2));
                }
                fetchAt = pos + 3;
                break;
            case kCmdVibrato:
            case kCmdSlide:
                fetchAt = pos + 3;
                break;
            case kCmdSequenceJump:
                pending.push_back(argument(1));
                // Continues the while loop: the path leaves this sequence here.
                continue;
            case kCmdHold:
                // A hold takes two bytes and fetches no value.
                places.emplace_back(pos + 2, true);
                continue;
            default:
                break;
        }
        places.emplace_back(fetchAt + 1, true);
    }
}

}  // namespace

ModuleAnalysis AnalyseModule(std::span<const std::uint8_t> image) {
    const Reader file(image);
    ModuleAnalysis analysis{};
    ReadHeader(file, analysis);
    const Areas areas{file.Number(kPatternOffsetField, 4), file.Number(kFreqSeqOffsetField, 4),
                      file.Number(kVolSeqOffsetField, 4)};
    FollowSequence(file, areas, analysis);

    std::vector<std::uint8_t> pending;
    for (std::size_t m = 0; m < 256; ++m) {
        if (analysis.volumeSequencesUsed[m]) {
            // The second byte of a volume sequence names its frequency sequence.
            pending.push_back(file.Byte(areas.volSeq + kBlockSize * m + 1));
        }
    }
    while (!pending.empty()) {
        const std::uint8_t number = pending.back();
        pending.pop_back();
        // Drops duplicates, and marking before following keeps sequences that name each other from
        // looping for ever.
        if (!analysis.frequencySequencesUsed[number]) {
            analysis.frequencySequencesUsed.set(number);
            FollowFrequencySequence(file, areas, number, analysis, pending);
        }
    }
    return analysis;
}

}  // namespace fc14tool
