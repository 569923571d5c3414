"""fc14 play's status block as it stands on the screen: the file line (with the sound that
plays), the time line, a line for each of the four voices and the line of keys."""

import dataclasses
import re

ROWS = 7
KEY_LINE = "  space pause  n next  p previous  <- -> seek  1-4 mute  + - volume  v view  q quit"

# A title from a list names the tune, the file's name beside it in brackets. A narrow terminal
# leaves fields out whole: the sound, the file's name beside a title, the count; the pass, the
# bar, the speed and the volume; the meters grow shorter.
FILE_LINE = re.compile(r"^(?P<name>\S.*?)(?:  \[(?P<file>[^]]*)\])?"
                       r"(?:  \((?P<index>\d+) of (?P<count>\d+)\))?(?:  (?P<sound>\S.*))?$")
TIME_LINE = re.compile(r"^\s*(?P<minutes>\d+):(?P<seconds>\d\d)(?:\.(?P<tenths>\d))? / "
                       r"(?P<total>\d+:\d\d(?:\.\d)?)"
                       r"(?:\s+pass (?P<pass>\d+)(?: of (?P<passes>\d+))?)?(?:\s+\[[#-]*\])?\s+"
                       r"(?P<state>playing|paused|finished|stopped)(?:\s+speed\s+\d+)?"
                       r"(?:\s+volume (?P<volume>\d+)%)?$")
VOICE_LINE = re.compile(r"^\s*voice (?P<number>[1-4])\s+seq\s+\d+\s+row\s+\d+\s+"
                        r"(?P<level>muted|\[[# ]{4,32}\])$")


@dataclasses.dataclass
class Block:
    row: int  # the screen row of the file line
    name: str  # the file's name
    title: str  # the tune's title from a list, or ""
    index: int  # 0 where the count is left out
    count: int
    sound: str  # what the file line says plays, as far as the width shows it
    elapsed: int  # whole seconds of the pass being heard
    tenths: int  # and tenths, where the block shows them (else 0)
    total: str  # the pass's length as shown
    passes: tuple  # (pass, passes asked for or None), or None where passes are not shown
    state: str
    volume: int  # percent; None where it is left out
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
    name, title = file_line["name"], ""
    if file_line["file"] is not None:
        name, title = file_line["file"], file_line["name"]
    volume = int(time_line["volume"]) if time_line["volume"] else None
    return Block(row, name, title, int(file_line["index"] or 0), int(file_line["count"] or 0),
                 file_line["sound"] or "", int(time_line["minutes"]) * 60 + int(time_line["seconds"]),
                 int(time_line["tenths"] or 0), time_line["total"], passes, time_line["state"],
                 volume, [voice["level"].strip("[]") for voice in voices], lines[row + 6])


def blocks(lines):
    """Every whole status block on the screen, top first."""
    found = (_parse(lines, row) for row in range(len(lines) - ROWS + 1))
    return [block for block in found if block]


def latest(lines):
    """The lowest status block on the screen, or None."""
    found = blocks(lines)
    return found[-1] if found else None
