"""The sound comparison of the end-to-end suite must fail where the player went wrong: these
cases build captures from two short made-up tunes and check the verdict on each."""

import array
import unittest

from unittest import mock

import capture
import captured_sound
from planted_faults import faults, starved


def samples(values):
    return array.array("h", values)


TUNE_A = [0, 0, 5, -7, 9, 11, -13, 15, 17, 0, 19, 21]
TUNE_B = [0, 0, 0, -2, 4, -6, 8, -10, 12, -14, 16, -18]


def tunes(*parts):
    """(name, reference, at_least, at_most) rows for check_tunes, references padded past the
    longest capture used here."""
    references = {"A": samples(TUNE_A * 4), "B": samples(TUNE_B * 4)}
    return [(name, references[name], at_least, at_most) for name, at_least, at_most in parts]


class CheckTunesTest(unittest.TestCase):
    CASES = [
        # (what, capture, tunes, error text or the start of each tune)
        ("one tune, then the device's silence",
         TUNE_A[:10] + [0] * 5, [("A", 10, 10)], [0]),
        ("a switch with silence between the tunes",
         TUNE_A[:8] + [0] * 4 + TUNE_B[:12], [("A", 8, 8), ("B", 24, None)], [0, 12]),
        ("a switch where the first tune's last sample is silent",
         TUNE_A[:10] + TUNE_B[1:12], [("A", 10, 10), ("B", 21, None)], [0, 9]),
        ("a tune whose start is missing",
         TUNE_A[:6] + TUNE_B[3:12], [("A", 6, 6), ("B", 15, None)], "the start is missing"),
        ("one sample off",
         TUNE_A[:5] + [99] + TUNE_A[6:12], [("A", 12, None)], "captured 99, rendered 11"),
        ("a capture shorter than what was heard",
         TUNE_A[:7], [("A", 9, None)], "the capture ends at 7"),
        ("sound that goes on after its stop",
         TUNE_A[:12], [("A", 8, 8)], "past 8"),
        ("sound that no tune explains",
         TUNE_A[:8] + [0, 0, 3], [("A", 8, 8)], "sample 10 is 3"),
        ("stopped while the device was starved",
         TUNE_A[:8] + [0] * 6, [("A", 12, 12)], [0]),
        ("stopped after silence longer than a starved device plays",
         TUNE_A[:8] + [0] * 9, [("A", 15, 15)], "it had to reach 15"),
        ("a starved device in both tunes",
         starved(TUNE_A[:8], 5, 6) + [0] * 4 + starved(TUNE_B[:12], 7, 3),
         [("A", 14, 14), ("B", 33, None)], [0, 18]),
    ]

    def test_cases(self):
        for what, captured, parts, verdict in self.CASES:
            # A starved device plays up to six zeros in these captures.
            with self.subTest(what), mock.patch.object(capture, "LONGEST_STARVED", 6), \
                    mock.patch.object(captured_sound, "LONGEST_STARVED", 6):
                if isinstance(verdict, list):
                    self.assertEqual(capture.check_tunes(samples(captured), tunes(*parts)),
                                     verdict)
                else:
                    with self.assertRaises(capture.SoundMismatch) as raised:
                        capture.check_tunes(samples(captured), tunes(*parts))
                    self.assertIn(verdict, str(raised.exception))

    def test_planted_faults(self):
        # A switch from A to B, each tune a few "buffers" of four samples, the fault in B.
        for what, played_b in faults(TUNE_B * 3, 12, 4):
            with self.subTest(what):
                captured = TUNE_A[:8] + [0] * 3 + starved(played_b, 6, 5)
                with self.assertRaises(capture.SoundMismatch):
                    capture.check_tunes(samples(captured),
                                        tunes(("A", 8, 8), ("B", len(captured), None)))


if __name__ == "__main__":
    unittest.main()
