"""The sound side of a run: the samples captured from the device, the reference render of the
command-line tool, and the comparison of the two.

A capture is what the device was given, in order: the samples of each tune the player
started, from that tune's first sample until it was stopped, with the device's own silence
(zero samples) possibly between two tunes, after the last one, and wherever the device was
starved."""

import captured_sound
# The suite's files take the shared pieces from here.
from captured_sound import (LONGEST_STARVED, RATE, SoundMismatch, captured_count, duration,
                            follow, read_samples, zeros_from)

BUFFER_SAMPLES = 16384
RING_BUFFERS = 16


def render(fc14, module, count):
    """The first `count` samples of `module` as `fc14 render` makes them."""
    samples = captured_sound.render(fc14, module, ["--samples", str(count)])
    if len(samples) != count:
        raise SoundMismatch(f"fc14 render gave {len(samples)} samples, {count} asked for")
    return samples


def zeros_before(samples, end, most):
    """How many zero samples stand in `samples` just before `end`, at most `most`."""
    count = 0
    while count < most and samples[end - count - 1] == 0:
        count += 1
    return count


def check_tunes(capture, tunes):
    """Checks that `capture` holds the given tunes one after another, each from its first
    sample, with only a starved device's silence put in. `tunes` lists (name, reference render,
    at_least, at_most): the tune's samples must reach at least capture position `at_least` (or
    stop a starved device's silence short of it) and its sound must end by `at_most` (None: no
    bound); the reference must be at least as long as the capture. Returns the position where
    each tune's samples begin. Raises SoundMismatch with the first differing sample and the
    silences found before it."""
    starts = []
    position = 0
    silence_before = 0  # zero samples just before `position`, open to either side
    for name, reference, at_least, at_most in tunes:
        gap = zeros_from(capture, position)
        lead = zeros_from(reference, 0)
        if silence_before + gap < lead:
            raise SoundMismatch(
                f"{name}: only {silence_before + gap} silent samples before its sound at "
                f"{position + gap}, but its render begins with {lead}: the start is missing")
        begin = position + gap - lead
        followed = follow(capture, position + gap, reference, lead)
        end = followed.end
        starts.append(begin)
        # The device may have been starved when the count was taken: then zeros stand between
        # the tune's last sample and that count.
        if end < at_least and (at_least - end > LONGEST_STARVED
                               or zeros_from(capture, end) < at_least - end):
            where = followed.departure or f"the capture ends at {len(capture)}"
            starved = f"; {followed.starved()}" if followed.silences else ""
            raise SoundMismatch(
                f"{name}: capture equals the render only for {duration(followed.reached)} from "
                f"capture {begin}{starved}, but it had to reach {at_least}; {where}; capture "
                f"length {duration(len(capture))}")
        if followed.silences:
            print(f"{name}: {followed.starved()}")
        silence_before = zeros_before(capture, end, end - begin)
        if at_most is not None and end - silence_before > at_most:
            raise SoundMismatch(
                f"{name}: its sound goes on to capture {end - silence_before}, past {at_most},"
                f" where it had been stopped")
        position = end
    tail = capture[position:]
    if any(tail):
        first = next(i for i, sample in enumerate(tail) if sample)
        raise SoundMismatch(
            f"after the last tune the capture holds sound that no tune explains: sample "
            f"{position + first} is {tail[first]}; capture length {duration(len(capture))}")
    return starts
