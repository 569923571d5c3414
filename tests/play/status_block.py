"""fc14 play's status block as it stands on the screen: the file line (with the sound that
plays), the time line, a line for each of the four voices and the line of keys."""

import dataclasses
import re

ROWS = 7
KEY_LINE = "  space pause  n next  p previous  <- -> seek  1-4 mute  + - volume  q quit"

FILE_LINE = re.compile(r"^(?P<name>\S.*?)  \((?P<index>\d+) of (?P<count>\d+)\)"
                       r"(?:  (?P<sound>\S.*))?$")
TIME_LINE = re.compile(r"^\s*(?P<minutes>\d+):(?P<seconds>\d\d)(?:\.(?P<tenths>\d))? / "
                       r"(?P<total>\d+:\d\d(?:\.\d)?)"
                       r"(?:\s+pass (?P<pass>\d+)(?: of (?P<passes>\d+))?)?\s+"
                       r"\[[#-]*\]\s+(?P<state>playing|paused|finished|stopped)\s+speed\s+\d+\s+"
                       r"volume (?P<volume>\d+)%$")
VOICE_LINE = re.compile(r"^\s*voice (?P<number>[1-4])\s+seq\s+\d+\s+row\s+\d+\s+"
                        r"(?P<level>muted|\[[# ]{32}\])$")


@dataclasses.dataclass
class Block:
    row: int  # the screen row of the file line
    name: str
    index: int
    count: int
    sound: str  # what the file line says plays, as far as the width shows it
    elapsed: int  # whole seconds of the pass being heard
    tenths: int  # and tenths, where the block shows them (else 0)
    total: str  # the pass's length as shown
    passes: tuple  # (pass, passes asked for or None), or None where passes are not shown
    state: str
    volume: int  # percent
    voices: list  # for voices 1 to 4: "muted", or the bar between its brackets
    keys: str


def _parse(lines, row):
    file_line = FILE_LINE.match(lines[row])
    time_line = TIME_LINE.match(lines[row + 1])
    voices = [VOICE_LINE.match(line) for line in lines[row + 2:row + 6]]
    if not file_line or not time_line or not all(voices):
        return None
    if [int(voice["number"]) for voice in voices] != [1, 2, 3, 4]:
        return None
    passes = None
    if time_line["pass"]:
        passes = (int(time_line["pass"]),
                  int(time_line["passes"]) if time_line["passes"] else None)
    return Block(row, file_line["name"], int(file_line["index"]), int(file_line["count"]),
                 file_line["sound"] or "", int(time_line["minutes"]) * 60 + int(time_line["seconds"]),
                 int(time_line["tenths"] or 0), time_line["total"], passes, time_line["state"],
                 int(time_line["volume"]), [voice["level"].strip("[]") for voice in voices],
                 lines[row + 6])


def blocks(lines):
    """Every whole status block on the screen, top first."""
    found = (_parse(lines, row) for row in range(len(lines) - ROWS + 1))
    return [block for block in found if block]


def latest(lines):
    """The lowest status block on the screen, or None."""
    found = blocks(lines)
    return found[-1] if found else None
