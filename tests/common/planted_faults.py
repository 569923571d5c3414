"""Captures made from a render the way a fault would make them, for the unit tests of the
suites' comparisons: each of them must fail on every fault and pass where only a starved device
put silence in."""

import array


def faults(render, at, length):
    """(what, capture) for each fault a player or its device could make of `render` at sample
    `at`, a buffer being `length` samples: dropped, played twice, silenced, one sample wrong."""
    samples = list(render)
    wrong = samples[at] + 1 if samples[at] != -1 else 1
    return [
        ("a dropped buffer", samples[:at] + samples[at + length:]),
        ("a repeated buffer", samples[:at + length] + samples[at:]),
        ("a buffer played as silence", samples[:at] + [0] * length + samples[at + length:]),
        ("a dropped buffer, the device silent for longer",
         samples[:at] + [0] * (2 * length) + samples[at + length:]),
        ("one wrong sample", samples[:at] + [wrong] + samples[at + 1:]),
    ]


def starved(render, at, length):
    """`render` with `length` zeros put in before its sample `at`: what a starved device plays."""
    samples = list(render)
    return samples[:at] + [0] * length + samples[at:]


def samples(values):
    return array.array("h", values)
