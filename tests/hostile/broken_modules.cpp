// Builds the hostile-module corpus: each broken module starts from one small well-formed tune
// and breaks one limit, by its parts where the builder can say it and by its bytes elsewhere.
#include "hostile/broken_modules.h"

#include "builder/module_builder.h"
#include "replay/module_format.h"

using namespace zantor;

namespace fc14hostile {

namespace {

using namespace fc14build;
using namespace fc14;
using Bytes = std::vector<std::uint8_t>;

// Voice 0 plays one note of sample slot 0 and ends its pattern after one row; voices 1 to 3
// play one empty row. One pass lasts two rows, so a broken variant renders in a moment.
ModuleParts BaseParts() {
    ModuleParts parts;
    parts.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 3}};
    parts.patterns = {{{0x18, 0x00}, {kPatternEnd, 0}}, {{0, 0}, {kPatternEnd, 0}}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {64, kCmdEnd}}};
    parts.freqSequences = {{kCmdInstrumentStart, 0, 0x00, kCmdEnd}};
    parts.samples[0] = {Square(32, 100), 0, 32};
    parts.waveforms[0] = Square(16, 64);
    return parts;
}

ModuleParts WithFreqSequences(std::vector<FreqSequence> sequences) {
    ModuleParts parts = BaseParts();
    parts.freqSequences = std::move(sequences);
    return parts;
}

ModuleParts WithVolumeData(std::vector<std::uint8_t> data) {
    ModuleParts parts = BaseParts();
    parts.volumeSequences[0].data = std::move(data);
    return parts;
}

// The first entry of the sample packs below, with the given repeat start.
PackEntry FirstEntry(std::uint16_t repeatStart) {
    return {Square(16, 90), repeatStart, 16};
}

// The base tune with a sample pack of the given entries in slot 1, played by the frequency
// sequence.
ModuleParts WithPack(const std::vector<PackEntry>& entries, FreqSequence sequence) {
    ModuleParts parts = WithFreqSequences({std::move(sequence)});
    parts.samples[1] = {BuildSamplePack(entries), 0, 1};
    return parts;
}

// What the frequency sequence of the packs below plays: entry 0 of the pack in slot 1.
FreqSequence PlayFirstEntry() {
    return {kCmdPackStart, 1, 0, 0x00, kCmdEnd};
}

Bytes Build(const ModuleParts& parts) {
    return BuildModule(parts).bytes;
}

Bytes WithHeaderField(Bytes bytes, std::size_t field, std::uint32_t value) {
    PutBigEndian(bytes, field, 4, value);
    return bytes;
}

Bytes Truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The module as it is, with voice 2 of row 0 playing one more pattern that holds only a row 31
// with info bit 7 and is the last 64 bytes of the file.
Bytes WithLastRowPortamentoAtEnd(Bytes bytes) {
    const std::uint32_t area = ReadBigEndian(bytes, kPatternOffsetField, 4);
    bytes.resize(area + (bytes.size() - area + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
    const std::size_t number = (bytes.size() - area) / kBlockSize;
    bytes.resize(bytes.size() + kBlockSize, 0);
    bytes.back() = 0x80;  // row 31's info byte
    bytes[kHeaderSize + 6] = static_cast<std::uint8_t>(number);
    return bytes;
}

// A file that ends right after its five sequence rows, so that the 9 bytes after the last row
// lie outside it, and that keeps every other limit. Its two patterns lie inside the header and
// the sequence: pattern 0 in the zero wave lengths (32 empty rows, for voices 1 to 3), pattern
// 1 from byte 179, where voice 0's transpose byte 0x49 is its row 1 and ends it after one row.
// Voice 0 thus advances 16 times as often as the others, and the advances that read a speed
// come from every voice in turn.
Bytes SpeedBytesPastEnd() {
    constexpr std::size_t kRows = 5;
    Bytes bytes(kHeaderSize + kRowSize * kRows, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[kMagicField + i] = kModuleMagic[i];
    }
    PutBigEndian(bytes, kSequenceLengthField, 4, kRowSize * kRows);
    PutBigEndian(bytes, kPatternOffsetField, 4, 115);
    for (std::size_t row = 0; row < kRows; ++row) {
        const std::size_t at = kHeaderSize + kRowSize * row;
        bytes[at] = 1;
        bytes[at + 1] = kPatternEnd;
        bytes[at + kSpeedInRow] = row == 0 ? 1 : 0;
    }
    return bytes;
}

// The base tune with its last sample slot 500 words long, cut off in the middle of it.
Bytes EndsInsideSample() {
    ModuleParts parts = WithFreqSequences({{kCmdInstrumentStart, 9, 0x00, kCmdEnd}});
    parts.waveforms[0].clear();
    parts.samples[9] = {Square(500, 100), 0, 500};
    const BuiltModule module = BuildModule(parts);
    return Truncated(module.bytes, module.layout.sampleData[9] + 300);
}

// The pack of the given entries with entry k's sound data moved far past the end of the file.
Bytes PackEntryPastEnd(const std::vector<PackEntry>& entries, std::size_t k) {
    const BuiltModule module = BuildModule(WithPack(entries, PlayFirstEntry()));
    Bytes bytes = module.bytes;
    PutBigEndian(bytes, module.layout.sampleData[1] + 4 + kPackEntrySize * k, 4, 0x10000000);
    return bytes;
}

// A tune of one waveform whose sample area begins at the end of the file: none of the ten
// empty slots, each of which still takes its 2 skipped bytes, lies inside it.
Bytes SampleSlotsPastEnd() {
    ModuleParts parts = WithFreqSequences({{kCmdInstrumentStart, 10, 0x00, kCmdEnd}});
    parts.samples[0] = {};
    Bytes bytes = Build(parts);
    PutBigEndian(bytes, kSampleOffsetField, 4, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

Bytes WaveformPastEnd() {
    Bytes bytes = Build(WithFreqSequences({{kCmdInstrumentStart, 15, 0x00, kCmdEnd}}));
    bytes[kWaveLengthField + 5] = 200;
    return bytes;
}

ModuleParts OverlongSequence() {
    ModuleParts parts = BaseParts();
    parts.sequence.resize(kMaxRows + 1, parts.sequence[0]);
    return parts;
}

ModuleParts RepeatOutsideSample() {
    ModuleParts parts = BaseParts();
    parts.samples[0].repeatStart = 60000;
    parts.samples[0].repeatLength = 40;
    return parts;
}

// An empty slot that the tune never plays, with a repeat part of one word from byte 4.
ModuleParts UnplayedRepeatOutsideSample() {
    ModuleParts parts = BaseParts();
    parts.samples[3] = {{}, 4, 1};
    return parts;
}

ModuleParts VolumeSequencePastEnd() {
    ModuleParts parts = BaseParts();
    parts.patterns[0][0].info = 0x3F;
    parts.sequence[0].soundTranspose[0] = 100;  // 63 + 100: volume sequence 163
    return parts;
}

ModuleParts FreqSequencePastEnd() {
    ModuleParts parts = BaseParts();
    parts.volumeSequences[0].freqSeq = 250;
    return parts;
}

ModuleParts PatternPastEnd() {
    ModuleParts parts = BaseParts();
    parts.sequence[0].pattern[1] = 200;
    return parts;
}

// Volumes up to byte 61, then a volume slide whose third byte would be byte 64.
std::vector<std::uint8_t> VolumeSlideAtByte62() {
    std::vector<std::uint8_t> data(62 - kVolumeDataOffset, 40);
    data.insert(data.end(), {kCmdSlide, 1});
    return data;
}

Bytes FreqDataPastBlock() {
    FreqSequence sequence(kBlockSize, 0x00);  // pitch values to the end of the block
    sequence[0] = kCmdInstrumentStart;
    sequence[1] = 0;
    return Build(WithFreqSequences({sequence}));
}

// The longest tick for the least file: every row of 23 plays, in all four voices, a note whose
// frequency sequence jumps to itself, so each tick makes every voice jump until the cut. At 255
// ticks a row a pass lasts longer than an hour: whoever replays the pass to measure it replays
// an hour of such ticks.
ModuleParts JumpToItselfInEveryVoice() {
    ModuleParts parts;
    parts.sequence.assign(23, {.pattern = {0, 0, 0, 0}, .speed = 255});
    parts.patterns = {{{0x18, 0x00}}};
    parts.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {64, kCmdEnd}}};
    parts.freqSequences = {{kCmdSequenceJump, 0}};
    return parts;
}

// The same in the largest file: 5041 rows of 256 patterns, each voice entering each row's
// pattern with a note of its own volume sequence and frequency sequence, and the 256 frequency
// sequences one chain of 0xE7 jumps, each to the next and the last back to the first.
ModuleParts JumpChainThrough256Sequences() {
    constexpr std::size_t kSequences = 256;
    ModuleParts parts;
    for (std::size_t n = 0; n < kSequences; ++n) {
        parts.freqSequences.push_back(
            {kCmdSequenceJump, static_cast<std::uint8_t>((n + 1) % kSequences)});
        parts.volumeSequences.push_back(
            {.speed = 1, .freqSeq = static_cast<std::uint8_t>(n), .data = {64, kCmdEnd}});
        // Pattern n's note selects volume sequence n: its low six bits, and the row's sound
        // transpose the rest.
        parts.patterns.push_back({{0x18, static_cast<std::uint8_t>(n & 0x3F)}});
    }
    parts.sequence.resize(kMaxRows);
    for (std::size_t row = 0; row < kMaxRows; ++row) {
        SequenceRow& entry = parts.sequence[row];
        for (std::size_t v = 0; v < 4; ++v) {
            const std::size_t pattern = (row + 64 * v) % kSequences;
            entry.pattern[v] = static_cast<std::uint8_t>(pattern);
            entry.soundTranspose[v] = static_cast<std::int8_t>(pattern & 0xC0);
        }
    }
    parts.sequence[0].speed = 3;
    return parts;
}

}  // namespace

std::vector<CorpusModule> BrokenModules() {
    const Bytes base = Build(BaseParts());
    Bytes tooShortForHeader(100, 0);
    std::copy(std::begin(kModuleMagic), std::end(kModuleMagic), tooShortForHeader.begin());
    const std::string tooShort = "too short for a Future Composer 1.4 module";
    return {
        {"file-too-short-for-header", tooShortForHeader, {tooShort}, true},
        {"file-too-short-for-row-0", Truncated(base, kMinimumImageSize - 3), {tooShort}, true},
        {"sequence-without-a-whole-row",
         WithHeaderField(base, kSequenceLengthField, kRowSize - 1),
         {"the module's sequence holds no whole row"},
         true},
        {"sequence-over-5041-rows",
         Build(OverlongSequence()),
         {"sequence: 5042 whole rows (sequence length 65546), more than the 5041 that can play"}},
        {"sequence-rows-past-end-of-file",
         WithHeaderField(base, kSequenceLengthField, kRowSize * 100),
         {"to 99 run past the end of the file"}},
        {"speed-bytes-past-end-of-file",
         SpeedBytesPastEnd(),
         {"sequence: the 9 bytes after its last row (row 4), where voices 1 to 3 may read a "
          "speed, end at byte 253"}},
        {"pattern-past-end-of-file",
         Build(PatternPastEnd()),
         {"pattern 200 (sequence row 0, voice 1): bytes"}},
        {"pattern-row-31-portamento-past-end-of-file",
         WithLastRowPortamentoAtEnd(base),
         {"(sequence row 0, voice 2): row 31 takes its portamento parameter from byte"}},
        {"volume-sequence-past-end-of-file",
         Build(VolumeSequencePastEnd()),
         {"volume sequence 163 (note in row 0 of pattern 0, sequence row 0, voice 0, sound "
          "transpose 100): bytes"}},
        {"frequency-sequence-past-end-of-file",
         Build(FreqSequencePastEnd()),
         {"frequency sequence 250 (named by volume sequence 0): bytes"}},
        {"frequency-sequence-0xE7-past-end-of-file",
         Build(WithFreqSequences({{kCmdInstrumentStart, 0, 0x00, kCmdSequenceJump, 240}})),
         {"frequency sequence 240 (named by 0xE7 at byte 3 of frequency sequence 0): bytes"}},
        {"sample-offset-past-end-of-file",
         WithHeaderField(base, kSampleOffsetField, 0x00F00000),
         {"sample slot 0: bytes 15728640 to 15728705 run past the end of the file (574 bytes) "
          "(played)",
          "sample slot 9: bytes 15728722 to 15728723 run past the end of the file (574 bytes) "
          "(not played)"}},
        {"sample-slots-past-end-of-file",
         SampleSlotsPastEnd(),
         {"sample slot 0: bytes 510 to 511 run past the end of the file (510 bytes) (not played)",
          "sample slot 9: bytes 528 to 529 run past the end of the file (510 bytes) (not "
          "played)"}},
        {"file-ends-inside-sample",
         EndsInsideSample(),
         {"sample slot 9: bytes 540 to 1541 run past the end of the file (840 bytes) (played)"}},
        {"waveform-past-end-of-file",
         WaveformPastEnd(),
         {"waveform 5: bytes 574 to 973 run past the end of the file (574 bytes) (played)"}},
        {"sample-pack-entry-past-end-of-file",
         PackEntryPastEnd({FirstEntry(0)}, 0),
         {"sample pack in slot 1, entry 0: bytes 268436304 to 268436335 run past the end of the "
          "file (930 bytes) (played)"}},
        {"unplayed-sample-pack-entry-past-end-of-file",
         PackEntryPastEnd({FirstEntry(0), {Square(8, 50), 0, 8}}, 1),
         {"sample pack in slot 1, entry 1: bytes 268436304 to 268436319 run past the end of the "
          "file (946 bytes) (not played)"}},
        {"sample-repeat-outside-sample",
         Build(RepeatOutsideSample()),
         {"sample slot 0: its repeat part (from byte 60000, 40 words) lies outside its 32 words "
          "(played)"}},
        {"unplayed-sample-repeat-outside-sample",
         Build(UnplayedRepeatOutsideSample()),
         {"sample slot 3: its repeat part (from byte 4, 1 word) lies outside its 0 words (not "
          "played)"}},
        {"sample-pack-repeat-outside-entry",
         Build(WithPack({FirstEntry(20)}, PlayFirstEntry())),
         {"sample pack in slot 1, entry 0: its repeat part (from byte 20, 16 words) lies outside "
          "its 16 words (played)"}},
        {"unplayed-sample-pack-repeat-outside-entry",
         Build(WithPack({FirstEntry(0), {Square(8, 50), 10, 4}}, PlayFirstEntry())),
         {"sample pack in slot 1, entry 1: its repeat part (from byte 10, 4 words) lies outside "
          "its 8 words (not played)"}},
        {"instrument-above-89",
         Build(WithFreqSequences({{kCmdInstrumentStart, 90, 0x00, kCmdInstrumentChange, 255, 0x00,
                                   kCmdPackStart, 200, 0, 0x00, kCmdEnd}})),
         {"frequency sequence 0, byte 0: 0xE2 names instrument 90, above 89",
          "frequency sequence 0, byte 3: 0xE4 names instrument 255, above 89",
          "frequency sequence 0, byte 6: 0xE9 names instrument 200, above 89"}},
        {"pack-start-on-slot-without-pack",
         Build(WithFreqSequences({{kCmdPackStart, 0, 0, 0x00, kCmdEnd}})),
         {"0xE9 names sample slot 0, which holds no sample pack"}},
        {"pack-entry-above-19",
         Build(WithPack({FirstEntry(0)}, {kCmdPackStart, 1, 20, 0x00, kCmdEnd})),
         {"0xE9 names entry 20 of the sample pack in slot 1, above 19"}},
        {"volume-jump-below-5",
         Build(WithVolumeData({64, kCmdJump, 2})),
         {"volume sequence 0, byte 6: 0xE0 jumps to byte 2, before the first data byte 5"}},
        {"volume-data-past-block",
         Build(WithVolumeData(std::vector<std::uint8_t>(kBlockSize - kVolumeDataOffset, 40))),
         {"volume sequence 0: its data run past the end of the 64-byte block (after the step at "
          "byte 63 the next one would begin at byte 64)"}},
        {"volume-slide-past-block",
         Build(WithVolumeData(VolumeSlideAtByte62())),
         {"volume sequence 0: its data run past the end of the 64-byte block (the step at byte 62 "
          "reads byte 64)"}},
        {"frequency-data-past-block",
         FreqDataPastBlock(),
         {"frequency sequence 0: runs past the end of its 64-byte block (after the step at byte "
          "63 the next one would begin at byte 64)"}},
        {"volume-0xE0-to-itself",
         Build(WithVolumeData({kCmdJump, 5})),
         {"volume sequence 0, byte 5: 0xE0 jumps come back to it"}},
        {"frequency-0xE7-cycle",
         Build(WithFreqSequences({{kCmdInstrumentStart, 0, 0x00, kCmdSequenceJump, 1},
                                  {kCmdSequenceJump, 2},
                                  {kCmdSequenceJump, 1}})),
         {"frequency sequence 1, byte 0: a chain of 0xE0, 0xE7 and 0xE8 0 comes back to it"}},
        {.name = "frequency-0xE7-to-itself-in-every-voice",
         .bytes = Build(JumpToItselfInEveryVoice()),
         .infoNames = {"frequency sequence 0, byte 0: a chain of 0xE0, 0xE7 and 0xE8 0 comes "
                       "back to it"},
         .ticksToPlay = 300},
        {.name = "frequency-0xE7-chain-through-256-sequences",
         .bytes = Build(JumpChainThrough256Sequences()),
         .infoNames = {"frequency sequence 0, byte 0: a chain of 0xE0, 0xE7 and 0xE8 0 comes "
                       "back to it"},
         .ticksToPlay = 50},
        {"frequency-0xE8-0-loop",
         Build(WithFreqSequences({{kCmdInstrumentStart, 0, 0x00, kCmdHold, 0, kCmdJump, 3}})),
         {"a chain of 0xE0, 0xE7 and 0xE8 0 comes back to it"}},
    };
}

std::vector<CorpusModule> SeedModules() {
    // Three rows with their own speeds and transposes; waveforms with vibrato, pitch bend,
    // portamento, a volume slide and holds.
    ModuleParts waves;
    waves.sequence = {{.pattern = {0, 1, 2, 2}, .transpose = {0, 12, 0, 0}, .speed = 4},
                      {.pattern = {1, 0, 2, 2}, .soundTranspose = {1, 0, 0, 0}, .speed = 2},
                      {.pattern = {0, 0, 1, 2}, .transpose = {-5, 0, 7, 0}}};
    waves.patterns = {{{0x18, 0x00}, {0, 0}, {0x1B, 0x81}, {0, 0x03}, {0x1D, 0x01}},
                      {{0x24, 0x01}, {0, 0x40}, {0x22, 0x00}, {kPatternEnd, 0}},
                      {{0, 0}, {kPatternEnd, 0}}};
    waves.freqSequences = {
        {kCmdInstrumentStart, 10, 0x00, kCmdVibrato, 2, 3, 0x0C, kCmdEnd},
        {kCmdInstrumentStart, 11, 0x00, kCmdSlide, 4, 8, 0x00, kCmdHold, 3, 0x07, kCmdJump, 7}};
    waves.volumeSequences = {{.speed = 1,
                              .freqSeq = 0,
                              .vibSpeed = 1,
                              .vibDepth = 2,
                              .vibDelay = 4,
                              .data = {64, 60, kCmdHold, 4, kCmdSlide, 0xFE, 10, 20, kCmdEnd}},
                             {.speed = 2, .freqSeq = 1, .data = {50, 40, 30, kCmdJump, 6}},
                             {.speed = 3, .freqSeq = 0, .data = {30, kCmdEnd}}};
    waves.waveforms[0] = Square(16, 64);
    waves.waveforms[1] = Square(8, 100);

    // Sample slots and a sample pack, started, changed and repeated.
    ModuleParts samples;
    samples.sequence = {{.pattern = {0, 1, 1, 1}, .speed = 3}};
    samples.patterns = {{{0x18, 0x00}, {0x1C, 0x01}, {0x1F, 0x02}, {kPatternEnd, 0}},
                        {{0x0C, 0x02}, {kPatternEnd, 0}}};
    samples.freqSequences = {{kCmdInstrumentStart, 0, 0x00, kCmdInstrumentChange, 2, 0x00, kCmdEnd},
                             {kCmdPackStart, 1, 0, 0x00, kCmdEnd},
                             {kCmdPackStart, 1, 1, 0x8C, kCmdEnd}};
    samples.volumeSequences = {{.speed = 1, .freqSeq = 0, .data = {64, kCmdEnd}},
                               {.speed = 1, .freqSeq = 1, .data = {48, kCmdEnd}},
                               {.speed = 1, .freqSeq = 2, .data = {32, kCmdEnd}}};
    samples.samples[0] = {Square(64, 100), 32, 48};
    samples.samples[1] = {BuildSamplePack({{Square(16, 90), 0, 16}, {Square(24, 70), 16, 8}}), 0,
                          1};
    samples.samples[2] = {Constant(40, 30), 0, 1};
    return {
        {"seed-one-note", Build(BaseParts()), {}},
        {"seed-waveforms-and-effects", Build(waves), {}},
        {"seed-samples-and-pack", Build(samples), {}},
    };
}

}  // namespace fc14hostile
