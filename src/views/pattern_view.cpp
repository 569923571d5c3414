// Sequence and pattern rows read as FcReadRow reads them: the note with the transposes, the
// volume sequence a note selects, the portamento rules and the end mark.
#include "views/pattern_view.h"

#include "replay/module_format.h"
#include "replay/module_header.h"
#include "replay/module_memory.h"

namespace zantor {

namespace {

constexpr std::uint8_t kInfoPortaOff = 0x40;
constexpr std::uint8_t kInfoPortaOn = 0x80;

ModuleAddress RowAddress(const Tune& tune, std::uint32_t row) {
    return tune.replay.song.sequenceBase + ModuleAddress{fc14::kRowSize} * row;
}

PatternRowView ReadPatternRow(const Tune& tune, ModuleAddress at, std::int8_t transpose,
                              std::int8_t soundTranspose) {
    PatternRowView view{};
    view.noteByte = ModuleByte(tune.replay, at);
    view.infoByte = ModuleByte(tune.replay, at + 1);
    view.startsNote = (view.noteByte & 0x7F) != 0;
    if (view.startsNote) {
        view.note = static_cast<std::uint8_t>(((view.noteByte & 0x7F) + transpose) & 0x7F);
        view.volumeSequence = static_cast<std::uint8_t>((view.infoByte & 0x3F) + soundTranspose);
        view.frequencySequence =
            ModuleByte(tune.replay, tune.replay.song.volSeqBase +
                                        ModuleAddress{fc14::kBlockSize} * view.volumeSequence + 1);
    }
    // A note byte of 0x80 starts no note but counts as a note for the portamento; on a row
    // without one, info bit 6 or 7 stops a running portamento.
    view.clearsPitch = view.noteByte != 0;
    if ((view.infoByte & kInfoPortaOn) != 0) {
        view.portamento = PortamentoChange::on;
        // The following row's info byte; for row 31, byte 1 of the next block of the pattern area.
        view.portamentoParameter = ModuleByte(tune.replay, at + 3);
    } else if (view.clearsPitch || (view.infoByte & kInfoPortaOff) != 0) {
        view.portamento = PortamentoChange::off;
    } else {
        view.portamento = PortamentoChange::keep;
    }
    return view;
}

}  // namespace

std::uint32_t SequenceRows(const Tune& tune) {
    return fc14::ReadPlayedRows(tune.replay.moduleBytes);
}

SequenceRowView SequenceRowAt(const Tune& tune, std::uint32_t row) {
    const ModuleAddress at = RowAddress(tune, row);
    SequenceRowView view{};
    for (std::size_t v = 0; v < 4; ++v) {
        view.patterns[v] = ModuleByte(tune.replay, at + 3 * v);
        view.transposes[v] = static_cast<std::int8_t>(ModuleByte(tune.replay, at + 3 * v + 1));
        view.soundTransposes[v] = static_cast<std::int8_t>(ModuleByte(tune.replay, at + 3 * v + 2));
    }
    view.speed = ModuleByte(tune.replay, at + fc14::kSpeedInRow);
    return view;
}

PatternView PatternAt(const Tune& tune, std::uint32_t row, std::uint32_t voice) {
    const ModuleAddress entry = RowAddress(tune, row) + 3 * ModuleAddress{voice};
    PatternView view{};
    view.pattern = ModuleByte(tune.replay, entry);
    view.transpose = static_cast<std::int8_t>(ModuleByte(tune.replay, entry + 1));
    view.soundTranspose = static_cast<std::int8_t>(ModuleByte(tune.replay, entry + 2));
    const ModuleAddress pattern =
        tune.replay.song.patternBase + ModuleAddress{fc14::kBlockSize} * view.pattern;
    view.playedRows = fc14::kPatternRows;
    for (std::size_t r = 0; r < view.rows.size(); ++r) {
        const ModuleAddress at = pattern + 2 * r;
        view.rows[r] = ReadPatternRow(tune, at, view.transpose, view.soundTranspose);
        // The end mark is looked for before every row but the first of a pattern just entered.
        if (r > 0 && view.playedRows == fc14::kPatternRows &&
            view.rows[r].noteByte == fc14::kPatternEnd) {
            view.playedRows = static_cast<std::uint8_t>(r);
        }
    }
    return view;
}

}  // namespace zantor
