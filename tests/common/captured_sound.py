"""What the sound suites share: captured samples read from a device's file, the reference render
of fc14 render, and the plain comparisons the suites build their verdicts from. The samples are
22050 Hz, signed 16-bit, little-endian, mono.

A device that is starved (its program did not hand it the next samples in time, on a busy
machine) plays silence meanwhile and then goes on with the samples it is given: it never drops,
repeats or reorders them. So a capture is compared with a render as the render's samples in
order with only runs of zeros put in between them, and everything else is a fault."""

import array
import dataclasses
import os
import subprocess
import sys

RATE = 22050
# After a run of zeros the capture must go on with the render for this many samples (or to the
# end of either, or to the next zero) before the zeros count as the device's: a tune started
# after a stop could otherwise pass for the one before it going on, by a sample that happens to
# be the same.
CONFIRM_AFTER_SILENCE = 32
# The longest run of zeros a starved device is taken to have played: a busy machine keeps a
# program from its device for a moment, never for a second. Longer silence is the program's
# own (it stopped, paused, or did not refill the device), and the comparison says so.
LONGEST_STARVED = RATE


class SoundMismatch(Exception):
    pass


def _samples_of(data):
    samples = array.array("h")
    samples.frombytes(data[:len(data) - len(data) % 2])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def read_samples(path):
    """The captured samples; none when the file is not there yet."""
    if not os.path.exists(path):
        return array.array("h")
    with open(path, "rb") as raw:
        return _samples_of(raw.read())


def captured_count(path):
    return os.path.getsize(path) // 2 if os.path.exists(path) else 0


def render(fc14, module, options):
    """What `fc14 render` makes of `module` with `options` (its length, mutes and fade)."""
    done = subprocess.run([fc14, "render", module, "-o", "-", "--raw", *options],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if done.returncode != 0:
        raise SoundMismatch(f"fc14 render {module} {' '.join(options)} failed: "
                            f"{done.stderr.decode(errors='replace').strip()}")
    return _samples_of(done.stdout)


def shared_length(capture, at, reference, start):
    """How many samples capture[at:] and reference[start:] share from their starts."""
    length = min(len(capture) - at, len(reference) - start)
    step = 4096
    matched = 0
    while matched < length:
        end = min(matched + step, length)
        if capture[at + matched:at + end] == reference[start + matched:start + end]:
            matched = end
            continue
        while capture[at + matched] == reference[start + matched]:
            matched += 1
        return matched
    return matched


def zeros_from(samples, start):
    """How many zero samples stand in `samples` from `start` on."""
    end = start
    while end < len(samples) and samples[end] == 0:
        end += 1
    return end - start


def duration(count):
    return f"{count} samples ({count / RATE:.2f} s)"


@dataclasses.dataclass
class Followed:
    """How far a capture follows a render: capture[begin:end] holds reference[start:reached],
    with `silences` (capture position, length) put in where the device starved. `departure`
    says where the capture leaves the render, or is empty where either ends."""
    begin: int
    end: int
    start: int
    reached: int
    silences: list
    departure: str

    def reference_at(self, position):
        """The render position that capture position `position` (begin to end) stands for."""
        inserted = sum(min(length, max(0, position - at)) for at, length in self.silences)
        return self.start + position - self.begin - inserted

    def starved(self):
        """The device's silences in words, for a message; empty when there were none."""
        if not self.silences:
            return ""
        total = sum(length for _, length in self.silences)
        at, longest = max(self.silences, key=lambda silence: silence[1])
        return (f"{len(self.silences)} run(s) of silence from a starved device in it, "
                f"{duration(total)} in all, the longest {duration(longest)} at capture {at}")


def _departure(capture, at, reference, start, silence):
    before = f"after {duration(silence)} of silence, " if silence else ""
    if at >= len(capture) or start >= len(reference):
        return ""
    return (f"{before}first differing sample at capture {at} (render sample {start}): captured "
            f"{capture[at]}, rendered {reference[start]}")


def follow(capture, at, reference, start):
    """Follows reference[start:] through capture[at:] as far as the capture holds the render's
    samples in order with only runs of zeros put in, none longer than LONGEST_STARVED. Zeros
    at the end of the capture, or longer, or followed by anything but the render going on, are
    left out: they are not inside it."""
    silences = []
    position, reached = at, start
    while True:
        shared = shared_length(capture, position, reference, reached)
        position, reached = position + shared, reached + shared
        if position >= len(capture) or reached >= len(reference) or capture[position] != 0:
            return Followed(at, position, start, reached, silences,
                            _departure(capture, position, reference, reached, 0))
        silence = zeros_from(capture, position)
        resumed = position + silence
        confirmed = shared_length(capture, resumed, reference, reached)
        going_on = resumed + confirmed
        if resumed >= len(capture) or silence > LONGEST_STARVED or (
                confirmed < CONFIRM_AFTER_SILENCE and going_on < len(capture)
                and reached + confirmed < len(reference) and capture[going_on] != 0):
            departure = ""
            if silence > LONGEST_STARVED and resumed < len(capture):
                departure = (f"silence for {duration(silence)} from capture {position}, longer "
                             f"than a starved device plays")
            elif resumed < len(capture):
                departure = _departure(capture, going_on, reference, reached + confirmed, silence)
            return Followed(at, position, start, reached, silences, departure)
        silences.append((position, silence))
        position = resumed


def expect_same(got, want, what):
    """Checks that `got` holds the samples of `want`, every one and as many: for sound that
    reaches no device (a file, an offline render), where even a zero put in is a fault."""
    if got == want:
        return
    shared = shared_length(got, 0, want, 0)
    if shared < min(len(got), len(want)):
        raise SoundMismatch(f"{what}: sample {shared} is {got[shared]}, the render's is "
                            f"{want[shared]}")
    raise SoundMismatch(f"{what}: {len(got)} samples where the render has {len(want)}")
