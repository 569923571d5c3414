// Note names by what the period table plays for each index. The table holds eleven blocks of
// twelve periods from index 0 on; the octave of each block is counted from 1 for the table's
// lowest one (period 6848), so that index 0 (period 1712) is in octave 3.
#include "views/note_names.h"

#include <array>
#include <cstddef>

namespace zantor {

namespace {

constexpr std::size_t kSemitones = 12;
constexpr std::array<char, 11> kOctaveOfBlock = {'3', '4', '5', '6', '6', '2',
                                                 '1', '3', '4', '5', '6'};
// The fifth block repeats the top period, 113, which is the top octave's B in all twelve.
constexpr std::size_t kTopPeriodBlock = 4;
constexpr std::array<const char*, kSemitones> kSemitoneNames = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                                "F#", "G-", "G#", "A-", "A#", "B-"};

using Name = std::array<char, 4>;

constexpr std::array<Name, kNotes> MakeNames() {
    std::array<Name, kNotes> names{};
    for (std::size_t note = 0; note < kNotes; ++note) {
        const std::size_t block = note / kSemitones;
        const char* semitone =
            block == kTopPeriodBlock ? kSemitoneNames.back() : kSemitoneNames[note % kSemitones];
        names[note] = {semitone[0], semitone[1], kOctaveOfBlock[block], '\0'};
    }
    return names;
}

constexpr std::array<Name, kNotes> kNames = MakeNames();

}  // namespace

const char* NoteName(std::uint8_t note) {
    return kNames[note].data();
}

}  // namespace zantor
