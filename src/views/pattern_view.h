// The sequence and the patterns of a tune's module as the replayer reads them, for a display:
// what each voice plays in a sequence row, row by row, and where its pattern ends.
#pragma once

#include <array>
#include <cstdint>

#include "tune/tune.h"

namespace zantor {

struct SequenceRowView {
    std::array<std::uint8_t, 4> patterns;
    std::array<std::int8_t, 4> transposes;
    std::array<std::int8_t, 4> soundTransposes;
    std::uint8_t speed;
};

enum class PortamentoChange : std::uint8_t { keep, off, on };

struct PatternRowView {
    std::uint8_t noteByte;
    std::uint8_t infoByte;
    bool startsNote;
    std::uint8_t note;               // with the transpose, modulo 128; 0 without a note
    std::uint8_t volumeSequence;     // with the sound transpose; 0 without a note
    std::uint8_t frequencySequence;  // byte 1 of that volume sequence; 0 without a note
    PortamentoChange portamento;
    std::uint8_t portamentoParameter;  // the next row's info byte, for `on`
    bool clearsPitch;                  // a note byte other than 0 clears the portamento's offset
};

struct PatternView {
    std::uint8_t pattern;
    std::int8_t transpose;
    std::int8_t soundTranspose;
    std::uint8_t playedRows;  // up to the first 0x49 after row 0, or 32
    std::array<PatternRowView, 32> rows;
};

// The whole sequence rows that play (at most 5041) of the tune's module; the tune must have
// started.
std::uint32_t SequenceRows(const Tune& tune);
// Sequence row `row` (below SequenceRows).
SequenceRowView SequenceRowAt(const Tune& tune, std::uint32_t row);
// What voice `voice` (0..3) plays in sequence row `row` (below SequenceRows). Every byte is read
// through the module accessor: bytes outside the module read 0.
PatternView PatternAt(const Tune& tune, std::uint32_t row, std::uint32_t voice);

}  // namespace zantor
