// The pass length: the replayer's sequencer run on its own, from pattern end to pattern end.
//
// Between two pattern ends nothing that decides where a pass ends changes: the speed is read
// only when a voice advances in the sequence, and every row step leaves the speed counter at
// the speed. So the row steps come every `speed` ticks, and the walk jumps from one row step
// in which some voice's pattern ends to the next, however many rows lie between. When the walk
// comes back to a state it was in, it goes on as it went from there, so the whole rounds that
// end before the passes do or the cap cuts them are added up at once.
#include "length/pass_length.h"

#include <algorithm>
#include <array>

#include "replay/module_format.h"

namespace zantor {

namespace {

using fc14::kBlockSize;
using fc14::kHeaderSize;
using fc14::kPatternEnd;
using fc14::kPatternRows;
using fc14::kRowSize;
using fc14::kSpeedInRow;

constexpr std::uint16_t kDefaultSpeed = 3;
// advanceCount runs 1..4; the advance that brings it to 5 reads a speed byte.
constexpr std::uint16_t kAdvancesPerSpeedRead = 4;
constexpr std::size_t kVoices = 4;

// Where a voice is: the sequence row it enters next, as an offset from its column, and the row
// steps up to and including the one that ends its pattern.
struct VoicePlace {
    std::uint16_t seqOffset;
    std::uint8_t rowStepsLeft;

    bool operator==(const VoicePlace&) const = default;
};

// Everything that decides how the sequencer goes on: two walks in equal states go on alike.
struct SequencerState {
    std::uint16_t speed;
    std::uint16_t advanceCount;
    std::array<VoicePlace, kVoices> voices;

    bool operator==(const SequencerState&) const = default;
};

// Where the walk stands after a row step: its state, the tick of the row step, and how often
// each voice has gone from its last row back to row 0.
struct WalkPoint {
    SequencerState state;
    std::uint64_t tick;
    std::array<std::uint32_t, kVoices> loops;
};

// What the walk reads: the image, where its patterns and sequence end lie, and what it has
// learnt of the patterns.
struct Sequencer {
    std::span<const std::uint8_t> image;
    std::uint64_t patternBase;
    std::uint16_t sequenceEnd;  // seqOffset one past the last whole row
    // Row steps that a pattern just entered lasts, by pattern number; 0 until first needed.
    std::array<std::uint8_t, 256> enteredPatternSteps;
};

std::uint8_t ImageByte(std::span<const std::uint8_t> image, std::uint64_t address) {
    return address < image.size() ? image[static_cast<std::size_t>(address)] : 0;
}

// The first pattern row from `firstTested` on whose note byte is the end mark, or 32 when none
// is: the number of rows the pattern plays. Only the whole byte 0x49 ends a pattern.
std::uint8_t RowsPlayed(std::span<const std::uint8_t> image, std::uint64_t pattern,
                        std::size_t firstTested) {
    for (std::size_t row = firstTested; row < kPatternRows; ++row) {
        if (ImageByte(image, pattern + 2 * row) == kPatternEnd) {
            return static_cast<std::uint8_t>(row);
        }
    }
    return static_cast<std::uint8_t>(kPatternRows);
}

// A pattern entered at a row step plays its row 0 there without the end test; the row step
// that finds its end is then the one that would read the end mark's row, or its 33rd.
std::uint8_t EnteredPatternSteps(Sequencer& sequencer, std::uint8_t number) {
    std::uint8_t& steps = sequencer.enteredPatternSteps[number];
    if (steps == 0) {
        steps = RowsPlayed(sequencer.image, sequencer.patternBase + kBlockSize * number, 1);
    }
    return steps;
}

// Moves voice v to its next sequence row (row 0 after the last) and its pattern. Returns true
// when it went back to row 0.
bool AdvanceInSequence(Sequencer& sequencer, WalkPoint& at, std::size_t v) {
    VoicePlace& voice = at.state.voices[v];
    const bool loops = voice.seqOffset == sequencer.sequenceEnd;
    if (loops) {
        voice.seqOffset = 0;
        ++at.loops[v];
    }
    const std::uint64_t entry = kHeaderSize + 3 * v + voice.seqOffset;
    // Every fourth advance after the first four reads a speed byte 12 bytes into the voice's
    // entry: the row's own speed when voice 0 makes it, a byte of the next row otherwise.
    if (++at.state.advanceCount == kAdvancesPerSpeedRead + 1) {
        at.state.advanceCount = 1;
        const std::uint8_t speed = ImageByte(sequencer.image, entry + kSpeedInRow);
        if (speed != 0) {
            at.state.speed = speed;
        }
    }
    voice.rowStepsLeft = EnteredPatternSteps(sequencer, ImageByte(sequencer.image, entry));
    voice.seqOffset = static_cast<std::uint16_t>(voice.seqOffset + kRowSize);
    return loops;
}

// Goes on to the next row step in which a pattern ends and makes its advances, in voice order.
// Returns true when a voice went back to row 0 there.
bool StepToNextPatternEnd(Sequencer& sequencer, WalkPoint& at) {
    std::uint8_t steps = at.state.voices[0].rowStepsLeft;
    for (const VoicePlace& voice : at.state.voices) {
        steps = std::min(steps, voice.rowStepsLeft);
    }
    at.tick += std::uint64_t{at.state.speed} * steps;
    bool looped = false;
    for (std::size_t v = 0; v < kVoices; ++v) {
        VoicePlace& voice = at.state.voices[v];
        voice.rowStepsLeft = static_cast<std::uint8_t>(voice.rowStepsLeft - steps);
        if (voice.rowStepsLeft == 0 && AdvanceInSequence(sequencer, at, v)) {
            looped = true;
        }
    }
    return looped;
}

bool AllVoicesLooped(const WalkPoint& at, std::uint32_t passes) {
    return std::all_of(at.loops.begin(), at.loops.end(),
                       [passes](std::uint32_t loops) { return loops >= passes; });
}

// The walk is back at the state it had at `earlier`: it goes round the same way again and
// again. Adds the whole rounds after which the cap is not passed and the voices still fall short
// of the passes. In a round every voice advances (each row step brings its pattern's end
// nearer) and comes back to the row it was about to enter, so it goes back to row 0 at least
// once, and as often in every round.
void SkipWholeRounds(WalkPoint& at, const WalkPoint& earlier, std::uint32_t passes,
                     std::uint64_t lastTick) {
    std::array<std::uint32_t, kVoices> gains{};
    // The passes end in no skipped round while a voice that lacks loops still lacks one after
    // all of them.
    std::uint64_t rounds = 0;
    for (std::size_t v = 0; v < kVoices; ++v) {
        gains[v] = at.loops[v] - earlier.loops[v];
        if (at.loops[v] < passes) {
            rounds = std::max<std::uint64_t>(rounds, (passes - 1 - at.loops[v]) / gains[v]);
        }
    }
    const std::uint64_t roundTicks = at.tick - earlier.tick;
    rounds = std::min(rounds, (lastTick - at.tick) / roundTicks);
    at.tick += rounds * roundTicks;
    for (std::size_t v = 0; v < kVoices; ++v) {
        // The loop counts wrap at 32 bits, as the replayer's do.
        at.loops[v] += static_cast<std::uint32_t>(rounds * gains[v]);
    }
}

}  // namespace

PassLength MeasurePasses(std::span<const std::uint8_t> image, std::uint32_t passes,
                         std::uint32_t capTicks) {
    if (!fc14::HasMagic(image, fc14::kMagicField, fc14::kModuleMagic) ||
        image.size() < fc14::kMinimumImageSize) {
        return {0, false};
    }
    // More rows than the voices' 16-bit row offset can reach are never played.
    const auto rows = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        fc14::ReadBigEndian(image, fc14::kSequenceLengthField, 4) / kRowSize, fc14::kMaxRows));
    if (rows == 0) {
        return {0, false};
    }
    if (passes == 0) {
        return {0, true};
    }

    Sequencer sequencer{};
    sequencer.image = image;
    sequencer.patternBase = fc14::ReadBigEndian(image, fc14::kPatternOffsetField, 4);
    sequencer.sequenceEnd = static_cast<std::uint16_t>(kRowSize * rows);
    WalkPoint at{};
    at.state.speed = image[kHeaderSize + kSpeedInRow];
    if (at.state.speed == 0) {
        at.state.speed = kDefaultSpeed;
    }
    // Row 0 is loaded by the start, and its pattern's end test is made from its row 0 on.
    for (std::size_t v = 0; v < kVoices; ++v) {
        const std::uint64_t pattern =
            sequencer.patternBase + kBlockSize * ImageByte(image, kHeaderSize + 3 * v);
        at.state.voices[v] = {
            .seqOffset = static_cast<std::uint16_t>(kRowSize),
            .rowStepsLeft = static_cast<std::uint8_t>(RowsPlayed(image, pattern, 0) + 1)};
    }

    // The first row step comes `speed` ticks after the start, and passes that end in tick T
    // last T - 1 ticks. A round is found by keeping the walk's point after 1, 2, 4, 8, ...
    // pattern ends and comparing each later point with it.
    const std::uint64_t lastTick = std::uint64_t{capTicks} + 1;
    WalkPoint kept = at;
    std::uint64_t keptFor = 1;
    std::uint64_t sinceKept = 0;
    bool skipped = false;
    for (;;) {
        const bool looped = StepToNextPatternEnd(sequencer, at);
        if (at.tick > lastTick) {
            return {capTicks, false};
        }
        if (looped && AllVoicesLooped(at, passes)) {
            return {static_cast<std::uint32_t>(at.tick - 1), true};
        }
        if (skipped) {
            continue;
        }
        // Voice 0's place, compared first, is cheap and tells most unequal states apart.
        if (at.state.voices[0] == kept.state.voices[0] && at.state == kept.state) {
            SkipWholeRounds(at, kept, passes, lastTick);
            skipped = true;  // what is left is less than one round
        } else if (++sinceKept == keptFor) {
            kept = at;
            keptFor *= 2;
            sinceKept = 0;
        }
    }
}

}  // namespace zantor
