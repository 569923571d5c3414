"""The sound side of fc14 play: the samples SDL's disk driver wrote, the reference renders of
fc14 render, and the comparison of the two.

A capture is what the device took, in order. What a run should have put there is a chain of
pieces, each a stretch of one reference render: the tune from its start, then after a key the
same tune muted, or from ten seconds further on, or the next file from its start. A piece ends
where the next one takes over; that join point is found as the end of the longest stretch the
capture shares with the piece's reference, and everything after it must then match the next
piece. Zeros may stand before the first piece, after the last one, between two pieces where
the device drains or is paused, and wherever the device was starved; the samples of the pieces
themselves must all be there, in order, each once."""

import array
import dataclasses
from typing import Callable, Optional

# The suite's files take the shared pieces from here.
from captured_sound import (RATE, SoundMismatch, captured_count, duration, follow,
                            read_samples, render, zeros_from)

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
    """Where a piece was found: reference[start:start+length] in capture[begin:end], with
    `silences` (capture position, length) from a starved device in it."""
    name: str
    begin: int
    end: int
    start: int
    length: int
    silences: list


def _difference(capture, at, piece, start):
    if at >= len(capture):
        return f"the capture ends at {at}"
    if start >= len(piece.reference):
        return f"the capture holds {capture[at]} at {at}, after the end of {piece.name}"
    return (f"first differing sample at capture {at} ({piece.name} sample {start}): captured "
            f"{capture[at]}, rendered {piece.reference[start]}")


def _departure(capture, followed, piece):
    """Where the capture leaves the stretch of `piece` that it follows."""
    return followed.departure or _difference(capture, followed.end, piece, followed.reached)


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


def _starved(followed):
    return f"; {followed.starved()}" if followed.silences else ""


def _joins(followed, following, earliest, latest):
    """The capture positions where `following` may take over from the piece `followed` found,
    latest first. Where zeros may stand before it (a pause, say), the piece may seem to go on
    through them: the start of each silence in it after the key comes first, longest first."""
    silences = []
    if following.gap:
        silences = [at for at, length in sorted(followed.silences, key=lambda s: -s[1])
                    if following.after <= at <= latest]
    yield from silences
    yield from (join for join in range(latest, earliest - 1, -1) if join not in silences)


def _match(capture, pieces, at, start, to_end):
    """The spans of pieces[0] and the rest, pieces[0].reference[start] following at capture
    position `at`."""
    piece, rest = pieces[0], pieces[1:]
    begin = _place(capture, at, piece, start)
    followed = follow(capture, begin, piece.reference, start)
    shared = followed.reached - start
    if not rest:
        end = followed.end
        if to_end and followed.reached < len(piece.reference):
            raise SoundMismatch(
                f"{piece.name}: the capture equals the render for {duration(shared)} from "
                f"capture {begin}{_starved(followed)}, but the render goes on to "
                f"{len(piece.reference)}; {_departure(capture, followed, piece)}")
        tail = zeros_from(capture, end)
        if end + tail < len(capture):
            raise SoundMismatch(
                f"{piece.name}: after its end the capture holds sound that no piece explains; "
                f"{_difference(capture, end + tail, piece, followed.reached + tail)}; capture "
                f"length {duration(len(capture))}")
        return [Span(piece.name, begin, end, start, shared, followed.silences)]
    following = rest[0]
    latest = followed.end if following.before is None else min(followed.end, following.before)
    earliest = max(begin, following.after, latest - BACKOFF)
    first_problem = None
    for join in _joins(followed, following, earliest, latest):
        reached = followed.reference_at(join)
        next_start = following.resume(reached)
        try:
            if next_start >= len(following.reference):
                raise SoundMismatch(f"{following.name} has no sample {next_start} to go on from")
            placed = _place(capture, join, following, next_start)
            confirmed = follow(capture, placed, following.reference, next_start)
            if confirmed.reached - next_start < min(CONFIRM,
                                                    len(following.reference) - next_start):
                raise SoundMismatch(
                    f"{following.name} from its sample {next_start} at capture {placed}: "
                    f"{_departure(capture, confirmed, following)}")
            silences = [silence for silence in followed.silences if silence[0] < join]
            return [Span(piece.name, begin, join, start, reached - start, silences)] + _match(
                capture, rest, join, next_start, to_end)
        except SoundMismatch as problem:
            first_problem = first_problem or problem
    if earliest > latest:
        first_problem = (f"the capture departs from it at {followed.end}, before the key "
                         f"was sent at {following.after}")
    raise SoundMismatch(
        f"{piece.name} then {following.name}: no join point between capture {earliest} and "
        f"{latest} explains the capture; {piece.name} is shared for {duration(shared)} from "
        f"capture {begin}{_starved(followed)}; {first_problem}")


def match(capture, pieces, to_end=False):
    """Checks that `capture` is the chain of `pieces`, the first from its start after the
    device's first zeros, only zeros after the last; `to_end`: the last piece plays to the end
    of its reference. Returns a Span for each piece; raises SoundMismatch saying where the
    capture departs from every reading."""
    first = dataclasses.replace(pieces[0], gap=True)
    return _match(capture, [first] + list(pieces[1:]), 0, 0, to_end)


def joined(capture, pieces):
    """Checks that `capture` is the references of `pieces` (name, samples) end to end from its
    first sample, with nothing between them but a starved device's silence and nothing but
    zeros after the last. Returns the capture place where each piece begins; raises
    SoundMismatch naming the piece where the capture departs from them."""
    begins = []
    at = 0
    for name, reference in pieces:
        begins.append(at)
        followed = follow(capture, at, reference, 0)
        if followed.reached < len(reference):
            shared = followed.reached
            where = followed.departure or "the capture ends"
            raise SoundMismatch(
                f"{name}, from capture {at}: its sample {shared} of {len(reference)} differs "
                f"({where}); before it the capture equals the renders joined end to end"
                f"{_starved(followed)}")
        if followed.silences:
            print(f"{name}: {followed.starved()}")
        at = followed.end
    tail = zeros_from(capture, at)
    if at + tail < len(capture):
        raise SoundMismatch(f"after the last piece the capture holds {capture[at + tail]} at "
                            f"{at + tail}, sound that no piece explains")
    return begins
