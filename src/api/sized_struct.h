// The structs of the C interface that grow: each begins with its size as its caller was
// compiled, and the library reads and writes no byte of it past that size, so that a caller
// built against an older header keeps its memory whole and a newer one gets every field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zantor/zantor.h"

namespace zantor {

// Where each struct's first version ends: a caller's size must reach at least this far. Fields
// added later lie past it, so these stay as they are when a struct grows. The first versions are
// 1.2's, the first release whose structs carry a size (the gain among the format's fields).
inline constexpr std::size_t kOutputFormatFirstSize =
    offsetof(zantor_output_format, gain) + sizeof(zantor_output_format::gain);
inline constexpr std::size_t kPassLengthFirstSize =
    offsetof(zantor_pass_length, complete) + sizeof(zantor_pass_length::complete);
inline constexpr std::size_t kTickViewFirstSize =
    offsetof(zantor_tick_view, voices) + sizeof(zantor_tick_view::voices);
inline constexpr std::size_t kSummaryFirstSize =
    offsetof(zantor_summary, waveforms_used) + sizeof(zantor_summary::waveforms_used);
inline constexpr std::size_t kSequenceRowFirstSize =
    offsetof(zantor_sequence_row, speed) + sizeof(zantor_sequence_row::speed);
inline constexpr std::size_t kPatternViewFirstSize =
    offsetof(zantor_pattern_view, rows) + sizeof(zantor_pattern_view::rows);
inline constexpr std::size_t kVoiceStatesFirstSize =
    offsetof(zantor_voice_states, voices) + sizeof(zantor_voice_states::voices);

// True when the caller's struct holds at least the struct's first version.
template <typename Struct>
bool SizeHolds(const Struct& given, std::size_t firstSize) {
    return given.size >= firstSize;
}

// The caller's struct as this library knows it: the fields within its size, and 0 in every
// field past it (so a field added later means, at 0, what a caller that lacks it expects).
template <typename Struct>
Struct ReadSized(const Struct& given) {
    Struct taken{};
    std::memcpy(&taken, &given, std::min<std::size_t>(given.size, sizeof taken));
    return taken;
}

// Writes the fields of `full` that lie within the caller's size into the caller's struct, which
// keeps its size.
template <typename Struct>
void WriteSized(const Struct& full, Struct& out) {
    const std::uint32_t size = out.size;
    std::memcpy(&out, &full, std::min<std::size_t>(size, sizeof full));
    out.size = size;
}

}  // namespace zantor
