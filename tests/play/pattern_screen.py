"""fc14 play's pattern view as it stands on the screen, and the cells it should show worked out
from the module's own bytes: the file line, the time line, each voice's sequence row, the
pattern rows (the one heard marked "> ") and the line of keys."""

import dataclasses
import struct

import status_block

GAP = 2  # columns between two voices' cells
MARK = 2  # "> " or "  " before the cells
NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
# The octave each block of twelve period-table indices sounds in; the fifth repeats the top
# period, the top octave's B.
OCTAVES = [3, 4, 5, 6, None, 2, 1, 3, 4, 5, 6]


@dataclasses.dataclass
class View:
    row: int  # the screen row of the file line
    lines: list  # the view's lines, from the file line to the keys
    state: str  # what the time line says
    sequence_rows: list  # each voice's, as its head says
    current: int  # the index in `lines` of the rows heard
    cell_width: int

    def cell(self, index, voice):
        """Voice `voice`'s cell in line `index` of the view, its padding left out."""
        start = MARK + voice * (self.cell_width + GAP)
        return self.lines[index][start:start + self.cell_width].rstrip()

    def rows(self):
        """The indices in `lines` of the pattern rows, with each one's distance from the
        current one."""
        return [(index, index - self.current) for index in range(3, len(self.lines) - 1)]


def parse(lines, name, cell_width):
    """The pattern view of file `name` on the screen, or None."""
    for row, line in enumerate(lines):
        if not line.startswith(name):
            continue
        time_line = status_block.TIME_LINE.match(lines[row + 1]) if row + 1 < len(lines) else None
        marked = [index for index in range(row + 3, len(lines)) if lines[index].startswith("> ")]
        keys = [index for index in range(row + 3, len(lines))
                if lines[index].startswith("  space pause")]
        if not time_line or len(marked) != 1 or not keys:
            return None
        heads = [lines[row + 2][MARK + v * (cell_width + GAP):][:cell_width].split()
                 for v in range(4)]
        if not all(heads):
            return None
        sequence_rows = [int(head[1] if head[0] == "seq" else head[0]) for head in heads]
        return View(row, lines[row:keys[0] + 1], time_line["state"], sequence_rows,
                    marked[0] - row, cell_width)
    return None


def note_name(index):
    block = index // 12
    if OCTAVES[block] is None:
        return "B-6"
    return NAMES[index % 12] + str(OCTAVES[block])


class Module:
    """The sequence and patterns of an FC14 module, read from its bytes."""

    def __init__(self, path):
        with open(path, "rb") as module:
            self.data = module.read()
        self.patterns = struct.unpack(">I", self.data[8:12])[0]

    def cell(self, sequence_row, voice, row, cell_width):
        """What the view shows for `voice` in pattern row `row` of sequence row `sequence_row`:
        its row number, note, volume sequence and effect, as many as `cell_width` holds."""
        entry = 180 + 13 * sequence_row + 3 * voice
        pattern, transpose, sound_transpose = struct.unpack(">Bbb", self.data[entry:entry + 3])
        base = self.patterns + 64 * pattern
        played = next((k for k in range(1, 32) if self.data[base + 2 * k] == 0x49), 32)
        if not 0 <= row < played:
            return ""
        note_byte, info = self.data[base + 2 * row], self.data[base + 2 * row + 1]
        starts = note_byte & 0x7F != 0
        note = note_name(((note_byte & 0x7F) + transpose) & 0x7F) if starts else "---"
        volume = f"{((info & 0x3F) + sound_transpose) & 0xFF:02X}" if starts else "--"
        if info & 0x80:
            effect = f"P{self.data[base + 2 * row + 3]:02X}"
        elif note_byte == 0 and info & 0x40:
            effect = "P--"
        else:
            effect = "---"
        if cell_width >= 13:
            return f"{row:02d} {note} {volume} {effect}"
        return f"{note} {volume}" if cell_width >= 6 else note
