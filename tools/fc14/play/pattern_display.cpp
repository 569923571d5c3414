// Formatting of the player's pattern view: the cells of each voice's pattern rows, laid out in
// columns that a narrow terminal makes fewer.
#include "pattern_display.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "printable.h"

namespace fc14tool {

namespace {

constexpr std::size_t kVoices = 4;
// The lines of the view that are not pattern rows: the file line, the time line, the voices'
// sequence rows and the keys.
constexpr std::size_t kLinesBesideRows = 4;
constexpr std::size_t kCellGap = 2;    // columns between two voices' cells
constexpr std::size_t kMarkWidth = 2;  // "> " before the current rows, "  " before the others

// What a cell shows; a narrow terminal leaves out the last ones first (in this order: the
// effect, the row number, the volume sequence).
struct Columns {
    bool row;
    bool volume;
    bool effect;
};

constexpr std::array<Columns, 4> kLayouts = {
    {{true, true, true}, {true, true, false}, {false, true, false}, {false, false, false}}};

// The note's three columns, and "NN " before it, " VV" and " Pxx" after it.
std::size_t CellWidth(const Columns& columns) {
    return 3 + (columns.row ? 3 : 0) + (columns.volume ? 3 : 0) + (columns.effect ? 4 : 0);
}

std::size_t LineWidth(const Columns& columns) {
    return kMarkWidth + kVoices * CellWidth(columns) + (kVoices - 1) * kCellGap;
}

std::string Hex(std::uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
    return text;
}

std::string Effect(const zantor_pattern_row& row) {
    switch (row.portamento) {
        case ZANTOR_PORTAMENTO_ON:
            // Built by appending: "P" + std::string trips a false -Wrestrict in GCC 12 at -O2.
            return std::string(1, 'P').append(Hex(row.portamento_parameter));
        case ZANTOR_PORTAMENTO_OFF:
            // A note ends a portamento anyway: only a row without one says so.
            return row.note_byte == 0 ? "P--" : "---";
        default:
            return "---";
    }
}

std::string Cell(const Columns& columns, std::size_t rowNumber, const zantor_pattern_row& row) {
    std::string cell;
    if (columns.row) {
        char number[8];
        std::snprintf(number, sizeof number, "%02u ", static_cast<unsigned>(rowNumber));
        cell += number;
    }
    cell += row.starts_note ? zantor_note_name(row.note) : "---";
    if (columns.volume) {
        cell.append(1, ' ').append(row.starts_note ? Hex(row.volume_sequence) : "--");
    }
    if (columns.effect) {
        cell.append(1, ' ').append(Effect(row));
    }
    return cell;
}

// Cells joined into a line, each padded to the cell's width but the padding that would end it.
std::string Joined(const std::string& mark, const std::array<std::string, kVoices>& cells,
                   std::size_t cellWidth, int width) {
    std::string line = mark;
    for (std::size_t v = 0; v < kVoices; ++v) {
        std::string cell = cells[v];
        cell.resize(std::max(cell.size(), cellWidth), ' ');
        line += (v == 0 ? "" : std::string(kCellGap, ' ')) + cell;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return FitToWidth(line, width);
}

}  // namespace

PatternScreen FormatPatternView(const PlayerStatus& status, int width, int height) {
    const auto block = FormatStatus(status, width);
    const std::size_t usable = width > 1 ? static_cast<std::size_t>(width - 1) : 1;
    const auto fits = std::find_if(kLayouts.begin(), kLayouts.end(),
                                   [usable](const Columns& c) { return LineWidth(c) <= usable; });
    const Columns columns = fits == kLayouts.end() ? kLayouts.back() : *fits;
    const std::size_t cellWidth = CellWidth(columns);

    // One row at least, and an odd number so that the current one is in the middle.
    const std::size_t room = height > 1 ? static_cast<std::size_t>(height - 1) : 1;
    std::size_t rows = room > kLinesBesideRows ? room - kLinesBesideRows : 1;
    rows = std::min(rows, kMostPatternRows);
    rows -= (rows % 2 == 0) ? 1 : 0;
    const auto around = static_cast<int>(rows / 2);

    PatternScreen screen{.lines = {block[0], block[1]}, .current = 0};
    std::array<std::string, kVoices> heads;
    for (std::size_t v = 0; v < kVoices; ++v) {
        const std::string sequence = std::to_string(status.tick.voices[v].sequence_row);
        const bool muted = (status.mutedVoices >> v) & 1;
        heads[v].append(cellWidth >= 10 ? "seq " : "").append(sequence).append(muted ? " m" : "");
    }
    screen.lines.push_back(Joined("  ", heads, cellWidth, width));
    for (int offset = -around; offset <= around; ++offset) {
        std::array<std::string, kVoices> cells;
        for (std::size_t v = 0; v < kVoices; ++v) {
            const std::optional<zantor_pattern_view>& pattern = status.patterns[v];
            const int row = status.tick.voices[v].pattern_row + offset;
            if (pattern && row >= 0 && row < pattern->played_rows) {
                cells[v] = Cell(columns, static_cast<std::size_t>(row),
                                pattern->rows[static_cast<std::size_t>(row)]);
            }
        }
        if (offset == 0) {
            screen.current = screen.lines.size();
        }
        screen.lines.push_back(Joined(offset == 0 ? "> " : "  ", cells, cellWidth, width));
    }
    screen.lines.push_back(block[kStatusLines - 1]);
    return screen;
}

}  // namespace fc14tool
