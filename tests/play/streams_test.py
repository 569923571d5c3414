"""The stream comparisons of the play suite must fail where the player went wrong and find the
join points where it went right: these cases build captures from made-up tunes a few dozen
samples long and check the verdict on each."""

import array
import unittest
from unittest import mock

import streams
from planted_faults import faults, starved

TUNE = [0, 0, 3, -5, 7, -9, 11, -13, 15, 0, 17, -19, 21, -23, 25, -27, 29, -31, 33, -35]
# TUNE with one voice taken away; it is silent where TUNE is, at sample 9.
MUTED = [0, 0, 1, -1, 2, -2, 3, 0, 4, 0, 5, -5, 6, -6, 7, -7, 8, -8, 9, -9]
OTHER = [0, 0, 0, 2, -4, 6, -8, 10, -12, 14]


def samples(values):
    return array.array("h", values)


def piece(name, resume=streams.from_start, gap=False, after=0, before=None):
    reference = {"tune": TUNE, "muted": MUTED, "other": OTHER}[name]
    return streams.Piece(name, samples(reference), resume, gap, after, before)


class MatchTest(unittest.TestCase):
    CASES = [
        # (what, capture, pieces, to_end, error text or (begin, start, length) of each piece)
        ("the whole tune between the device's zeros",
         [0] * 3 + TUNE + [0] * 4, [piece("tune")], True, [(3, 0, 20)]),
        ("a tune whose start is missing",
         TUNE[3:], [piece("tune")], False, "its start is missing"),
        ("one sample off",
         TUNE[:6] + [99] + TUNE[7:], [piece("tune")], True, "captured 99, rendered 11"),
        ("the device starved in the middle",
         TUNE[:12] + [0] * 3 + TUNE[12:], [piece("tune")], True, [(0, 0, 20)]),
        ("sound after the end",
         TUNE + [0, 0, 4], [piece("tune")], True, "no piece explains"),
        ("a mute at sample 8",
         TUNE[:8] + MUTED[8:], [piece("tune"), piece("muted", streams.same_place)], True,
         [(0, 0, 8), (8, 8, 12)]),
        ("a mute where the muted voice is silent: any join in the silence reads the same",
         TUNE[:9] + MUTED[9:], [piece("tune"), piece("muted", streams.same_place)], True,
         [(0, 0, 10), (10, 10, 10)]),
        ("a mute and an unmute",
         TUNE[:5] + MUTED[5:14] + TUNE[14:],
         [piece("tune"), piece("muted", streams.same_place), piece("tune", streams.same_place)],
         True, [(0, 0, 5), (5, 5, 9), (14, 14, 6)]),
        ("a mute that never came",
         TUNE, [piece("tune"), piece("muted", streams.same_place)], True,
         "no join point between capture"),
        ("the sound changed before the key",
         TUNE[:6] + MUTED[6:], [piece("tune"), piece("muted", streams.same_place, after=8)],
         True, "before the key was sent at 8"),
        ("the sound changed only after the program showed it",
         TUNE[:12] + MUTED[12:], [piece("tune"), piece("muted", streams.same_place, before=10)],
         True, "no join point between capture 2 and 10"),
        ("a seek forward",
         TUNE[:5] + TUNE[15:], [piece("tune"), piece("tune", streams.seek_forward)], True,
         [(0, 0, 5), (5, 15, 5)]),
        ("a seek back clamped at the start, where the tune's own zero follows the join",
         TUNE[:9] + TUNE, [piece("tune"), piece("tune", streams.seek_back)], True,
         [(0, 0, 9), (9, 0, 20)]),
        ("a seek that went to the wrong place",
         TUNE[:5] + TUNE[16:], [piece("tune"), piece("tune", streams.seek_forward)], False,
         "no join point"),
        ("the device starved at a seek",
         TUNE[:5] + [0, 0] + TUNE[15:], [piece("tune"), piece("tune", streams.seek_forward)],
         True, [(0, 0, 5), (5, 15, 5)]),
        ("a pause",
         TUNE[:7] + [0] * 5 + TUNE[7:],
         [piece("tune"), piece("tune", streams.same_place, gap=True)], True,
         [(0, 0, 7), (12, 7, 13)]),
        ("a pause where the tune itself is silent",
         TUNE[:9] + [0] * 4 + TUNE[9:],
         [piece("tune"), piece("tune", streams.same_place, gap=True)], True,
         [(0, 0, 10), (14, 10, 10)]),
        ("a pause that lost samples",
         TUNE[:7] + [0] * 5 + TUNE[8:],
         [piece("tune"), piece("tune", streams.same_place, gap=True)], True, "no join point"),
        ("the next file after the device drained",
         TUNE[:8] + [0] * 3 + OTHER, [piece("tune"), piece("other", gap=True)], True,
         [(0, 0, 8), (11, 0, 10)]),
        ("the next file with its start missing",
         TUNE[:8] + OTHER[4:], [piece("tune"), piece("other", gap=True)], True,
         "its start is missing"),
    ]

    def test_cases(self):
        # The made-up tunes are short: a join is confirmed by a few samples and looked for
        # a few samples back, and a seek moves by ten.
        with mock.patch.object(streams, "CONFIRM", 3), mock.patch.object(
                streams, "BACKOFF", 8), mock.patch.object(streams, "SEEK_SAMPLES", 10):
            for what, captured, pieces, to_end, verdict in self.CASES:
                with self.subTest(what):
                    if isinstance(verdict, list):
                        spans = streams.match(samples(captured), pieces, to_end)
                        self.assertEqual([(s.begin, s.start, s.length) for s in spans], verdict)
                    else:
                        with self.assertRaises(streams.SoundMismatch) as raised:
                            streams.match(samples(captured), pieces, to_end)
                        self.assertIn(verdict, str(raised.exception))


    def test_planted_faults(self):
        # A mute at sample 8, the fault in the muted stretch after a starved device's silence.
        with mock.patch.object(streams, "CONFIRM", 3), mock.patch.object(streams, "BACKOFF", 8):
            for what, muted in faults(MUTED[8:], 4, 3):
                with self.subTest(what):
                    captured = starved(TUNE[:8], 4, 5) + muted
                    with self.assertRaises(streams.SoundMismatch):
                        streams.match(samples(captured),
                                      [piece("tune"), piece("muted", streams.same_place)], True)


class JoinedTest(unittest.TestCase):
    CASES = [
        # (what, capture, error text or the capture place where each piece begins)
        # OTHER's own first zeros follow TUNE: a gap must not hide in them.
        ("two tunes end to end, zeros after", TUNE + OTHER + [0] * 5, [0, 20]),
        # The device's first buffer may hold the tune's first zeros and then starve.
        ("the device starved in the first tune's opening silence", [0] + TUNE + OTHER, [0, 21]),
        ("the device starved between them and in the second",
         TUNE + [0] * 3 + OTHER[:6] + [0] * 2 + OTHER[6:], [0, 20]),
        ("the second cut short", TUNE + OTHER[:6], "the capture ends"),
        ("sound after the last", TUNE + OTHER + [0, 7], "sound that no piece explains"),
    ]

    def test_cases(self):
        pieces = [("tune", samples(TUNE)), ("other", samples(OTHER))]
        for what, captured, verdict in self.CASES:
            with self.subTest(what):
                if isinstance(verdict, list):
                    self.assertEqual(streams.joined(samples(captured), pieces), verdict)
                else:
                    with self.assertRaises(streams.SoundMismatch) as raised:
                        streams.joined(samples(captured), pieces)
                    self.assertIn(verdict, str(raised.exception))

    def test_planted_faults(self):
        pieces = [("tune", samples(TUNE)), ("other", samples(OTHER))]
        for what, captured in faults(TUNE + OTHER, 16, 4):
            with self.subTest(what), self.assertRaises(streams.SoundMismatch):
                streams.joined(samples(starved(captured, 6, 4)), pieces)


if __name__ == "__main__":
    unittest.main()
