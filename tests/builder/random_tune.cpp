// Random tunes: every choice drawn from the caller's generator, so a seed gives the same tune.
#include "builder/random_tune.h"

#include <initializer_list>

#include "replay/module_format.h"

namespace fc14build {

using namespace zantor::fc14;

// The order of the draws is part of the result: adding, removing or moving one changes the tune a
// seed gives from there on. The sounds at the end draw nothing and are the same for every seed.
ModuleParts RandomTune(std::mt19937& random) {
    // Every place in the list is equally likely, so a repeated value weighs more. The list must
    // not be empty, as size() - 1 would wrap.
    const auto pick = [&random](std::initializer_list<std::uint8_t> values) {
        return *(values.begin() +
                 std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random));
    };
    const auto upTo = [&random](int most) {
        return std::uniform_int_distribution<int>(0, most)(random);
    };
    ModuleParts parts;
    const int patterns = 1 + upTo(5);
    for (int n = 0; n < patterns; ++n) {
        Pattern pattern(static_cast<std::size_t>(upTo(32)));
        for (PatternRow& row : pattern) {
            // A braced list is evaluated left to right, so the note is always drawn before the
            // info byte.
            row = {pick({0, 0, 0, 0x18, 0x24, 0xC9, 0x80, kPatternEnd, kPatternEnd}),
                   static_cast<std::uint8_t>(upTo(255))};
        }
        parts.patterns.push_back(pattern);
    }
    const int rows = 1 + upTo(7);
    for (int r = 0; r < rows; ++r) {
        SequenceRow row;
        for (std::size_t v = 0; v < 4; ++v) {
            // Patterns are numbered from 0, so drawing the count itself names one that does not
            // exist, as 200 does.
            row.pattern[v] = static_cast<std::uint8_t>(upTo(8) == 0 ? 200 : upTo(patterns));
            row.transpose[v] = static_cast<std::int8_t>(upTo(255));
            row.soundTranspose[v] =
                static_cast<std::int8_t>(upTo(40) == 0 ? 0xFF : pick({0, 0, 1, 2, 3, 5}));
        }
        row.speed = pick({0, 0, 1, 2, 3, 4, 6});
        parts.sequence.push_back(row);
    }
    parts.volumeSequences = {
        {.speed = 1, .freqSeq = 0, .vibSpeed = 2, .vibDepth = 3, .data = {64, 40, kCmdEnd}},
        {.speed = 2, .freqSeq = 1, .data = {30, kCmdHold, 3, 50, kCmdJump, 5}}};
    parts.freqSequences = {{kCmdInstrumentStart, 10, 0x00, 0x0C, kCmdSlide, 2, 4, 0x00, kCmdEnd},
                           {kCmdInstrumentStart, 11, 0x00, kCmdHold, 2, 0x07, kCmdJump, 2}};
    parts.waveforms[0] = Square(16, 64);
    parts.waveforms[1] = Square(8, 100);
    return parts;
}

}  // namespace fc14build
