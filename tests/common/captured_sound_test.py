"""The comparison every sound suite rests on must fail on what a faulty player does to its
samples and pass where only a starved device put silence in: these cases plant each fault in a
made-up render and check the verdict."""

import unittest

import captured_sound
from planted_faults import faults, samples, starved


def made_up_render():
    """A few buffers of sound with silence of its own in it, as a tune has between notes."""
    values, seed = [], 1
    for i in range(600):
        seed = (seed * 1103515245 + 12345) % 2**31
        values.append(0 if 200 <= i < 230 else seed % 2001 - 1000 or 1)
    return values


RENDER = made_up_render()
BUFFER = 64


class FollowTest(unittest.TestCase):
    def follow(self, capture):
        return captured_sound.follow(samples(capture), 0, samples(RENDER), 0)

    def test_silence_from_a_starved_device_is_put_in_and_said(self):
        cases = [
            # (what, capture, silences)
            ("none", RENDER, []),
            ("in the middle of sound", starved(RENDER, 100, 40), [(100, 40)]),
            ("within the render's own silence", starved(RENDER, 210, 40), [(230, 40)]),
            ("where the render's silence ends", starved(RENDER, 230, 5), [(230, 5)]),
            ("twice, a few samples apart", starved(starved(RENDER, 300, 9), 312, 7),
             [(300, 9), (312, 7)]),
            ("before the first sample", starved(RENDER, 0, 12), [(0, 12)]),
        ]
        for what, capture, silences in cases:
            with self.subTest(what):
                followed = self.follow(capture)
                self.assertEqual((followed.end, followed.reached, followed.silences,
                                  followed.departure), (len(capture), len(RENDER), silences, ""))
                self.assertEqual(followed.reference_at(followed.end), len(RENDER))
                if silences:
                    self.assertIn(f"{len(silences)} run(s) of silence", followed.starved())

    def test_every_fault_stops_the_capture_where_it_is(self):
        for at in (BUFFER * 3, 196):  # in sound, and where the render's silence begins
            for what, capture in faults(RENDER, at, BUFFER):
                with self.subTest(f"{what} at {at}"):
                    followed = self.follow(capture)
                    self.assertLessEqual(followed.end, at + 2 * BUFFER)
                    self.assertLess(followed.reached, len(RENDER))
                    self.assertIn("first differing sample", followed.departure)

    def test_a_fault_after_a_starved_device_still_fails(self):
        for what, capture in faults(RENDER, 400, BUFFER):
            with self.subTest(what):
                followed = self.follow(starved(capture, 100, 50))
                self.assertEqual(followed.silences, [(100, 50)])
                self.assertLess(followed.reached, len(RENDER))

    def test_silence_longer_than_a_starved_device_plays_is_the_players(self):
        longest = captured_sound.LONGEST_STARVED
        followed = self.follow(starved(RENDER, 100, longest))
        self.assertEqual((followed.end, followed.silences), (len(RENDER) + longest,
                                                             [(100, longest)]))
        followed = self.follow(starved(RENDER, 100, longest + 1))
        self.assertEqual((followed.end, followed.silences), (100, []))
        self.assertIn("longer than a starved device plays", followed.departure)

    def test_zeros_after_the_render_stay_outside_it(self):
        followed = self.follow(RENDER[:500] + [0] * 20)
        self.assertEqual((followed.end, followed.reached, followed.silences), (500, 500, []))

    def test_another_tune_after_silence_is_not_this_one_going_on(self):
        # Its first sample equals the render's next one, its second does not.
        other = [RENDER[100], RENDER[101] + 1] + RENDER[102:140]
        followed = self.follow(RENDER[:100] + [0] * 30 + other)
        self.assertEqual((followed.end, followed.silences), (100, []))
        self.assertIn("after 30 samples", followed.departure)


class ExpectSameTest(unittest.TestCase):
    def test_only_the_very_samples_pass(self):
        captured_sound.expect_same(samples(RENDER), samples(RENDER), "the render")
        cases = faults(RENDER, 100, BUFFER) + [
            ("silence put in", starved(RENDER, 100, 10)),
            ("cut short", RENDER[:-1]),
        ]
        for what, capture in cases:
            with self.subTest(what), self.assertRaises(captured_sound.SoundMismatch):
                captured_sound.expect_same(samples(capture), samples(RENDER), what)


if __name__ == "__main__":
    unittest.main()
