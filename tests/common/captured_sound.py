"""What the sound suites share: captured samples read from a device's file, the reference render
of fc14 render, and the plain comparisons the suites build their verdicts from. The samples are
22050 Hz, signed 16-bit, little-endian, mono."""

import array
import os
import subprocess
import sys

RATE = 22050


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


def wav_chunks(data):
    """The chunks of a RIFF/WAVE file by their ids ("fmt ", "data", "LIST"); SoundMismatch when
    the bytes are no such file or its chunk sizes do not add up to its length."""
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE" or \
            int.from_bytes(data[4:8], "little") != len(data) - 8:
        raise SoundMismatch("not a RIFF/WAVE file whose size is its length")
    chunks = {}
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if at + 8 + size > len(data):
            raise SoundMismatch(f"the {data[at:at + 4]!r} chunk runs past the end of the file")
        chunks[data[at:at + 4].decode("latin-1")] = data[at + 8:at + 8 + size]
        at += 8 + size + size % 2
    if at != len(data):
        raise SoundMismatch("the file ends inside a chunk header")
    return chunks


def same_wav_sound(one, other):
    """Whether two WAV files hold the same sound: the same format chunk and the same samples,
    whatever tags either carries."""
    first, second = wav_chunks(one), wav_chunks(other)
    return all(first.get(key) is not None and first.get(key) == second.get(key)
               for key in ("fmt ", "data"))
