// The player's pattern view: the rows of the four voices' patterns around the ones being heard,
// as a tracker lays them out, in place of the voices' meters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "status_display.h"

namespace fc14tool {

// The most pattern rows the view shows at once: the row heard and 15 on either side of it.
inline constexpr std::size_t kMostPatternRows = 31;

struct PatternScreen {
    std::vector<std::string> lines;
    std::size_t current;  // the line of the rows being heard, to be highlighted
};

// The view's lines for a terminal `width` by `height`: the file line and the time line of the
// status block, a line naming each voice's sequence row (" m" after a muted voice's), the
// pattern rows and the line of keys; no more lines than the terminal has rows but one (the
// cursor's), down to 6 rows (a shorter one still gets the row heard), and each fitted to the
// width without wrapping. The rows are an odd number, the current one in the middle, each
// voice's cell giving its pattern row, note (zantor_note_name, or "---"), volume sequence in hex
// (or "--") and effect ("Pxx" a portamento with parameter xx, "P--" portamento off on a row
// without a note, "---" none); a narrow terminal leaves out the effect first, then the row
// numbers, then the volume sequence, in every row alike. A voice's rows outside the pattern it
// plays (past its end, or a pattern the library could not give) are blank. `status.patterns`
// must hold the voices' patterns.
PatternScreen FormatPatternView(const PlayerStatus& status, int width, int height);

}  // namespace fc14tool
