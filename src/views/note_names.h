// The names of the notes a pattern plays, by the pitch the period table gives each: what a
// tracker-style display writes for a note.
#pragma once

#include <cstdint>

namespace zantor {

// The notes the period table indexes: 0..127.
inline constexpr unsigned kNotes = 128;

// The name of `note` (below kNotes): its semitone and its octave, "C-3" for note 0. The string is
// static.
const char* NoteName(std::uint8_t note);

}  // namespace zantor
