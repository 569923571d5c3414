"""The sound side of fc14 play: the samples SDL's disk driver wrote, the reference renders of
fc14 render, and the comparison of the two.

A capture is what the device took, in order. What a run should have put there is a chain of
pieces, each a stretch of one reference render: the tune from its start, then after a key the
same tune muted, or from ten seconds further on, or the next file from its start. A piece ends
where the next one takes over; that join point is found as the end of the longest stretch the
capture shares with the piece's reference, and everything after it must then match the next
piece exactly. Zeros may stand before the first piece, after the last one, and between two
pieces where the device drains or is paused; nowhere else."""

import array
import dataclasses
from typing import Callable, Optional

# The suite's files take the shared pieces from here.
from captured_sound import (RATE, SoundMismatch, captured_count, duration, read_samples,
                            render, shared_length, zeros_from)

SEEK_SAMPLES = 10 * RATE
# How far before the end of the shared stretch a join point is looked for. The stretch runs on
# past the true join wherever both continuations happen to hold the same samples (both zero,
# say); only a few samples for sound, more for silence.
BACKOFF = 4096
# The samples after a join that show which of two readings of the capture is right before the
# rest is checked in full.
CONFIRM = 1024


def from_start(end):
    """A new file, or the same one again: its reference from the first sample."""
    return 0


def same_place(end):
    """A mute, an unmute or a pause: the other reference at the position reached."""
    return end


def seek_forward(end):
    return end + SEEK_SAMPLES


def seek_back(end):
    return max(0, end - SEEK_SAMPLES)


@dataclasses.dataclass
class Piece:
    """One stretch of the expected capture. `resume` maps the position the previous piece
    reached in its reference to where this one starts in `reference`; `gap`: zeros may stand
    before it. `after`/`before` bound the capture position of the join: the key that caused it
    was sent when the capture held `after` samples, and the program showed the change before
    it held `before`."""
    name: str
    reference: array.array
    resume: Callable[[int], int] = from_start
    gap: bool = False
    after: int = 0
    before: Optional[int] = None


@dataclasses.dataclass
class Span:
    """Where a piece was found: reference[start:start+length] at capture[begin:]."""
    name: str
    begin: int
    start: int
    length: int


def _difference(capture, at, piece, start):
    if at >= len(capture):
        return f"the capture ends at {at}"
    if start >= len(piece.reference):
        return f"the capture holds {capture[at]} at {at}, after the end of {piece.name}"
    return (f"first differing sample at capture {at} ({piece.name} sample {start}): captured "
            f"{capture[at]}, rendered {piece.reference[start]}")


def _place(capture, at, piece, start):
    """The capture position where piece.reference[start] sits, the piece following on at `at`
    (across zeros where it may)."""
    if not piece.gap:
        return at
    gap = zeros_from(capture, at)
    lead = zeros_from(piece.reference, start)
    if gap < lead:
        raise SoundMismatch(
            f"{piece.name}: only {gap} silent samples at capture {at}, but its render holds "
            f"{lead} from sample {start}: its start is missing")
    return at + gap - lead


def _match(capture, pieces, at, start, to_end):
    """The spans of pieces[0] and the rest, pieces[0].reference[start] following at capture
    position `at`."""
    piece, rest = pieces[0], pieces[1:]
    begin = _place(capture, at, piece, start)
    shared = shared_length(capture, begin, piece.reference, start)
    if not rest:
        end = begin + shared
        if to_end and start + shared < len(piece.reference):
            raise SoundMismatch(
                f"{piece.name}: the capture equals the render for {duration(shared)} from "
                f"capture {begin}, but the render goes on to {len(piece.reference)}; "
                f"{_difference(capture, end, piece, start + shared)}")
        tail = zeros_from(capture, end)
        if end + tail < len(capture):
            raise SoundMismatch(
                f"{piece.name}: after its end the capture holds sound that no piece explains; "
                f"{_difference(capture, end + tail, piece, start + shared + tail)}; capture "
                f"length {duration(len(capture))}")
        return [Span(piece.name, begin, start, shared)]
    following = rest[0]
    latest = begin + shared if following.before is None else min(begin + shared,
                                                                  following.before)
    earliest = max(begin, following.after, latest - BACKOFF)
    first_problem = None
    for join in range(latest, earliest - 1, -1):
        length = join - begin
        next_start = following.resume(start + length)
        try:
            if next_start >= len(following.reference):
                raise SoundMismatch(f"{following.name} has no sample {next_start} to go on from")
            placed = _place(capture, join, following, next_start)
            confirmed = shared_length(capture, placed, following.reference, next_start)
            if confirmed < min(CONFIRM, len(following.reference) - next_start):
                raise SoundMismatch(
                    f"{following.name} from its sample {next_start} at capture {placed}: "
                    f"{_difference(capture, placed + confirmed, following, next_start + confirmed)}")
            return [Span(piece.name, begin, start, length)] + _match(
                capture, rest, join, next_start, to_end)
        except SoundMismatch as problem:
            first_problem = first_problem or problem
    if earliest > latest:
        first_problem = (f"the capture departs from it at {begin + shared}, before the key "
                         f"was sent at {following.after}")
    raise SoundMismatch(
        f"{piece.name} then {following.name}: no join point between capture {earliest} and "
        f"{latest} explains the capture; {piece.name} is shared for {duration(shared)} from "
        f"capture {begin}; {first_problem}")


def match(capture, pieces, to_end=False):
    """Checks that `capture` is the chain of `pieces`, the first from its start after the
    device's first zeros, only zeros after the last; `to_end`: the last piece plays to the end
    of its reference. Returns a Span for each piece; raises SoundMismatch saying where the
    capture departs from every reading."""
    first = dataclasses.replace(pieces[0], gap=True)
    return _match(capture, [first] + list(pieces[1:]), 0, 0, to_end)


def joined(capture, pieces):
    """Checks that `capture` is the references of `pieces` (name, samples) end to end from its
    first sample, with nothing between them and nothing but zeros after the last. Returns the
    capture place where each piece begins; raises SoundMismatch naming the piece where the
    capture departs from them."""
    begins = []
    at = 0
    for name, reference in pieces:
        begins.append(at)
        shared = shared_length(capture, at, reference, 0)
        if shared < len(reference):
            where = at + shared
            found = (f"captured {capture[where]}" if where < len(capture)
                     else "the capture ends")
            raise SoundMismatch(
                f"{name}, from capture {at}: its sample {shared} of {len(reference)} differs "
                f"({found}, rendered {reference[shared]}); before it the capture equals the "
                f"renders joined end to end")
        at += len(reference)
    tail = zeros_from(capture, at)
    if at + tail < len(capture):
        raise SoundMismatch(f"after the last piece the capture holds {capture[at + tail]} at "
                            f"{at + tail}, sound that no piece explains")
    return begins
