"""The scenarios of the web player: the built page (build/web/site) in real headless Chromium,
fed through its file input, its controls and its keys as a user would, its sound taken from the
page's own audio path (the AudioWorklet renderer in an OfflineAudioContext at 22050 Hz, or at a
rate of the test's for the hi-fi sound) and compared sample for sample with fc14 render, its
texts with fc14 info. Each scenario proves one
behaviour; CTest runs each as its own test:

  PYTHONPATH=tests/common scenarios.py --site DIR --fc14 FC14 --demo DEMO --second MODULE
      --broken MODULE --one-word MODULE --out DIR SCENARIO"""

import argparse
import array
import dataclasses
import os
import shutil
import subprocess
import sys

import captured_sound
from time import monotonic
from selenium.webdriver.common.keys import Keys
from web_page import Failure, PageRun

RATE = captured_sound.RATE


@dataclasses.dataclass
class Setting:
    site: str
    fc14: str
    demo: str
    second: str  # a short module to follow the demo in a playlist
    broken: str  # a module that plays but breaks limits of the format
    one_word: str  # a module with a segment 1 word long
    out: str
    scenario: str

    def page(self, autoplay=True):
        return PageRun(self.site, os.path.join(self.out, self.scenario), autoplay)

    def render(self, module, *options):
        return captured_sound.render(self.fc14, module, list(options))

    def info(self, module):
        """fc14 info's lines for a module, run beside it so that it names the file as the page
        does: by its name alone. (lines of stdout, the line of stderr)"""
        done = subprocess.run([self.fc14, "info", os.path.basename(module)], text=True,
                              cwd=os.path.dirname(os.path.abspath(module)),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        return done.stdout.splitlines(), done.stderr.strip().removeprefix("fc14: ")


def expect(condition, message):
    if not condition:
        raise Failure(message)


def check_sound(what, page_samples, reference, rate=RATE, channels=1):
    """The page's floats must be the render's int16 / 32768, every one, and as many (both
    interleaved by channel when there are several): they come from an offline render, where no
    device can starve."""
    try:
        captured_sound.expect_same(page_samples,
                                   array.array("f", (sample / 32768 for sample in reference)),
                                   f"{what} ({len(page_samples) / channels / rate:.2f} s of the "
                                   f"page's sound at {rate} Hz, {channels} channel(s))")
    except captured_sound.SoundMismatch as mismatch:
        raise Failure(f"the page's sound departs from fc14 render (floats, int16 / 32768): "
                      f"{mismatch}") from None


def name(module):
    return os.path.basename(module)


def seconds_shown(page):
    """The time heard as the page shows it, in seconds ("1:05 / 0:29" gives 65)."""
    heard = page.text("time").split(" / ")[0]
    minutes, seconds = heard.split(":")
    return 60 * int(minutes) + int(seconds)


def showing(page, module, number):
    return page.text("title") == name(module) and page.text("file-number").startswith(
        f"({number} of")


def wait_playing(page, module, number):
    page.wait_for(f"{name(module)} playing as {number}",
                  lambda: showing(page, module, number) and page.text("state") == "playing")


def sound(setting):
    """The demo and a second module from the file input: each one's pass through the page's
    audio path is fc14 render's, its summary is fc14 info's, and Save WAV writes the sound that
    fc14 render writes, in the same header. A damaged module's summary ends with the same limit lines."""
    with setting.page() as page:
        page.add_files([setting.demo, setting.second, setting.broken])
        page.wait_for("three files in the playlist", lambda: len(page.playlist()) == 3)
        expect(page.error_lines() == [], f"the page shows errors {page.error_lines()}")
        for index, module in enumerate([setting.demo, setting.second, setting.broken]):
            check_sound(name(module), page.render(index), setting.render(module))
            page.element("playlist").find_elements("tag name", "button")[index].click()
            # The damaged module's pass is over in a moment: it need not be caught playing.
            page.wait_for(f"{name(module)} shown", lambda: showing(page, module, index + 1))
            lines, _ = setting.info(module)
            shown = page.text("info").splitlines()
            expect(shown == lines, f"the page describes {name(module)} as\n" + "\n".join(shown) +
                   "\nbut fc14 info says\n" + "\n".join(lines))
        expect(any(line.startswith("limits: ") and "broken" in line for line in shown),
               f"{name(setting.broken)} shows no broken limits: {shown}")

        page.element("playlist").find_elements("tag name", "button")[0].click()
        wait_playing(page, setting.demo, 1)
        page.click("save")
        saved = page.download("demo.wav")
        reference = os.path.join(page.work, "fc14-demo.wav")
        subprocess.run([setting.fc14, "render", setting.demo, "-o", reference], check=True,
                       timeout=60)
        # fc14 tags its file; the page's holds the same header fields and samples.
        with open(reference, "rb") as rendered:
            expect(captured_sound.same_wav_sound(saved, rendered.read()),
                   "Save WAV does not write the sound fc14 render writes")


def one_word(setting):
    """A module whose sample slot repeats a part 1 word long: the page says "1 word" there, in
    the very words of fc14 info."""
    with setting.page() as page:
        page.add_files([setting.one_word])
        page.wait_for("the module shown", lambda: showing(page, setting.one_word, 1))
        lines, _ = setting.info(setting.one_word)
        shown = page.text("info").splitlines()
        expect(shown == lines, f"the page describes {name(setting.one_word)} as\n" +
               "\n".join(shown) + "\nbut fc14 info says\n" + "\n".join(lines))
        expect(any(line.endswith(" for 1 word (played)") for line in shown),
               f"no 1-word repeat part in {shown}")
        expect(not any("1 words" in line for line in shown), f"\"1 words\" in {shown}")


def mute(setting):
    """Key 2 mutes voice 2: the page says so, its meter rests, and the sound is fc14 render
    --mute 2; the button unmutes it again."""
    with setting.page() as page:
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        page.press("2")
        page.wait_for("voice 2 shown muted",
                      lambda: page.element("where-2").text == "muted"
                      and page.element("meter-2").get_attribute("value") == "0")
        expect(page.driver.find_elements("css selector", "button.mute")[1]
               .get_attribute("aria-pressed") == "true", "the voice 2 button is not pressed")
        check_sound("voice 2 muted", page.render(0), setting.render(setting.demo, "--mute", "2"))
        page.driver.find_elements("css selector", "button.mute")[1].click()
        page.wait_for("voice 2 playing again", lambda: page.element("where-2").text != "muted")
        check_sound("no voice muted", page.render(0), setting.render(setting.demo))


def bad_files(setting):
    """A file that is no module, an empty one and one too short each get fc14's own line on the
    page, and a folder the browser cannot read gets one too; none joins the playlist, the player
    plays on and takes the next good file."""
    with setting.page() as page:
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        folder = os.path.join(page.work, "files")
        os.makedirs(os.path.join(folder, "a-folder.fc4"))
        contents = {"notes.txt": b"Not a module, just some words.\n", "empty.fc4": b"",
                    "short.fc4": b"FC14" + bytes(6)}
        cases = []
        for file, data in contents.items():
            path = os.path.join(folder, file)
            with open(path, "wb") as out:
                out.write(data)
            _, line = setting.info(path)
            expect(line.startswith(file + ": "), f"fc14 info names no reason for {file}: {line}")
            cases.append((file, line))
        # A browser cannot tell a folder from a file that has gone since it was picked.
        cases.append(("a-folder.fc4",
                      "cannot read a-folder.fc4: it is no longer there, or it is a folder"))
        for file, line in cases:
            page.add_files([os.path.join(folder, file)])
            page.wait_for(f"the line for {file}", lambda: page.error_lines() == [line])
            expect(page.playlist() == ["demo.fc4 (0:29)"],
                   f"the playlist is {page.playlist()} after {file}")
            expect(page.text("title") == "demo.fc4" and page.text("state") == "playing",
                   f"the demo is not playing on after {file}")
        start = seconds_shown(page)
        page.wait_for("the demo's time moving on", lambda: seconds_shown(page) > start)
        page.add_files([setting.second])
        page.wait_for("the second module in the playlist", lambda: len(page.playlist()) == 2)
        expect(page.error_lines() == [], f"errors still shown: {page.error_lines()}")


def held_sound(setting):
    """A browser that holds sound back until a click on the page: a file given before any click
    is shown, the page asks for play, and play starts the sound."""
    with setting.page(autoplay=False) as page:
        page.add_files([setting.demo])
        page.wait_for("the page asking for play",
                      lambda: page.text("title") == "demo.fc4" and page.text("state") ==
                      "waiting for the browser: press play to hear it")
        page.click("play")
        wait_playing(page, setting.demo, 1)
        page.wait_for("the demo's time moving", lambda: seconds_shown(page) >= 1)


def no_library(setting):
    """A copy of the page without zantor.wasm says so in one line, at once and when given a file."""
    site = os.path.join(setting.out, "site-without-library")
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(setting.site, site, ignore=shutil.ignore_patterns("zantor.wasm"))
    line = "The player failed: zantor.wasm could not be loaded (404 File not found)"
    with PageRun(site, os.path.join(setting.out, setting.scenario)) as page:
        page.wait_for("the line that the library is missing", lambda: page.error_lines() == [line])
        page.driver.execute_script("document.getElementById('errors').replaceChildren()")
        page.add_files([setting.demo])
        page.wait_for("the line again when a file is given", lambda: page.error_lines() == [line])
        expect(page.playlist() == [], f"the playlist is {page.playlist()}")


def playlist(setting):
    """Two files dropped on the page make a playlist. Looping for ever, the demo runs on past its
    pass; after one pass, the playlist moves on to the next file, and stops after its last. n and
    p move along it."""
    with setting.page() as page:
        page.drop_files([setting.demo, setting.second])
        wait_playing(page, setting.demo, 1)
        page.click("loop")
        page.drag_seek_bar(28 * RATE)
        page.wait_for("the demo looping past its pass (0:29)",
                      lambda: seconds_shown(page) >= 31, bound=30)
        expect(page.text("title") == "demo.fc4", "the demo did not loop")
        page.press("n")
        wait_playing(page, setting.second, 2)
        page.press("p")
        wait_playing(page, setting.demo, 1)
        page.click("loop")
        page.drag_seek_bar(28 * RATE)
        wait_playing(page, setting.second, 2)
        page.wait_for("the player stopped after the last file",
                      lambda: page.text("state") == "stopped")
        expect(page.text("title") == name(setting.second),
               f"the player stopped on {page.text('title')}")


def seek(setting):
    """The seek bar and the arrow keys land where asked: the time shown is there and the samples
    that follow it are fc14 render's from there."""
    with setting.page() as page:
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        page.press(" ")
        page.wait_for("the demo paused", lambda: page.text("state") == "paused")
        reference = setting.render(setting.demo)
        steps = [("the seek bar", lambda: page.drag_seek_bar(12 * RATE), 12),
                 ("the right arrow", lambda: page.press(Keys.ARROW_RIGHT), 22),
                 ("the left arrow", lambda: page.press(Keys.ARROW_LEFT), 12)]
        for what, act, second in steps:
            act()
            page.wait_for(f"0:{second} shown after {what}",
                          lambda: page.text("time") == f"0:{second} / 0:29")
            start = second * RATE
            check_sound(f"from 0:{second}", page.render(0, start, 5 * RATE),
                        reference[start:start + 5 * RATE])
        since = monotonic()
        page.press(" ")
        wait_moving_on(page, "the demo playing on from 0:12", 12, since)


# The hi-fi sound the scenarios choose, as the page's controls and fc14 render name it.
HIFI_CONTROLS = {"sound": "hifi", "filter": "a1200-led", "channels": "stereo", "gain": "-6"}
HIFI_OPTIONS = ["--hifi", "--filter", "a1200-led", "--stereo", "50", "--gain", "-6"]
HIFI_SHOWN = " Hz stereo, filter a1200-led, gain -6 dB"
# A rate that is no device's usual one, so that a render that ignores the rate asked for shows.
HIFI_TEST_RATE = 32000
SECONDS_COMPARED = 3


def choose_sound(page, controls, shown):
    """Sets the sound controls (id: value) and waits until the page says that it plays what
    ends with `shown`, such as "22050 Hz mono" or " Hz stereo, filter a500"."""
    for control, value in controls.items():
        page.choose(control, value)
    page.wait_for(f"the page playing {shown}", lambda: page.text("sound-text").endswith(shown))


def device_rate(page):
    """The hi-fi sound's rate as the page shows it: the device's own."""
    return int(page.text("sound-text").split(" Hz")[0])


def hifi_sound(setting):
    """Hi-fi with the A1200's LED filter in stereo: the page's first seconds are those of fc14
    render --hifi at the rate asked for, and Save WAV writes fc14 render's sound at the device's
    rate. The choice is kept across a reload (a fresh profile starts with the exact sound), and
    the exact sound after it is fc14 render's again."""
    with setting.page() as page:
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        expect(page.text("sound-text") == "22050 Hz mono",
               f"a first visit plays {page.text('sound-text')}")
        choose_sound(page, HIFI_CONTROLS, HIFI_SHOWN)
        count = SECONDS_COMPARED * HIFI_TEST_RATE
        check_sound("hi-fi", page.render(0, 0, count, HIFI_TEST_RATE),
                    setting.render(setting.demo, *HIFI_OPTIONS, "--rate", str(HIFI_TEST_RATE),
                                   "--samples", str(count)), HIFI_TEST_RATE, 2)

        rate = device_rate(page)
        page.click("save")
        saved = page.download("demo.wav")
        reference = os.path.join(page.work, "fc14-demo-hifi.wav")
        subprocess.run([setting.fc14, "render", setting.demo, "-o", reference, *HIFI_OPTIONS,
                        "--rate", str(rate)], check=True, timeout=60)
        with open(reference, "rb") as rendered:
            expect(captured_sound.same_wav_sound(saved, rendered.read()),
                   f"Save WAV does not write the sound fc14 render --hifi --rate {rate} writes")

        page.driver.refresh()
        page.wait_for("the hi-fi choice kept across a reload",
                      lambda: {control: page.element(control).get_attribute("value")
                               for control in HIFI_CONTROLS} == HIFI_CONTROLS)
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        choose_sound(page, {"sound": "exact"}, "22050 Hz mono")
        count = SECONDS_COMPARED * RATE
        check_sound("exact after hi-fi", page.render(0, 0, count),
                    setting.render(setting.demo, "--samples", str(count)))


# The sound's label and the seek bar's value, read in one turn of the page, so that both come
# from the same moment: the bar counts frames of the sound that plays, at the label's rate.
HEARD_SCRIPT = """
const heard = () => [Number(document.getElementById('seek').value),
                     document.getElementById('sound-text').textContent];
const [changes, button] = arguments;
const before = heard();
for (const [id, value] of changes) {
    const control = document.getElementById(id);
    control.value = value;
    control.dispatchEvent(new Event('change'));
}
if (button !== null) {
    document.getElementById(button).click();
}
return before;
"""


def heard(page, changes=(), then_click=None):
    """Where the tune is by the stream's own count of frames, in seconds of it, and the label
    shown with it; with `changes` (control id, value), read just before they are made one after
    another in the same turn of the page, closer together than a user or WebDriver makes them,
    and `then_click` (a button's id) clicked right after them, before any is heard."""
    frames, label = page.driver.execute_script(HEARD_SCRIPT, [list(c) for c in changes],
                                               then_click)
    return frames / int(label.split(" Hz")[0]), label


# What the time the page shows may run ahead of the clock: the sound the browser has taken but
# not yet played. A stream never runs faster than that; a slow machine only holds it back.
AHEAD_SECONDS = 1.0


def wait_moving_on(page, what, start, since, label_end=""):
    """Waits until the tune has played half a second on from where it first shows (with a label
    ending in `label_end`), each time shown at least `start` (seconds; what a change of rate
    loses is allowed for) and no further on than the clock allows since `since` (monotonic)."""
    seen = []

    def moved_on():
        time, label = heard(page)
        if label.endswith(label_end):
            ahead = start + (monotonic() - since) + AHEAD_SECONDS
            expect(start - 1 / RATE <= time <= ahead,
                   f"{what}: the time shown is {time:.3f} s in {label}, where it had to be "
                   f"from {start:.3f} s to {ahead:.3f} s (it went {seen})")
            seen.append(time)
        return seen and max(seen) > seen[0] + 0.5

    page.wait_for(what, moved_on)


def hifi_switch(setting):
    """Changing the sound goes on from the time it was at, to the frame: to hi-fi, to mono, and
    back to exact while the demo plays, the time never going back and then moving on, the
    voices shown playing; several changes at once while it is paused, the time held exactly and
    the last one heard when it plays on. The label and the time agree at every moment."""
    with setting.page() as page:
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        page.drag_seek_bar(12 * RATE)
        page.wait_for("the demo at 0:12", lambda: heard(page)[0] >= 12)
        steps = [(HIFI_CONTROLS, HIFI_SHOWN),
                 ({"channels": "mono"}, " Hz mono, filter a1200-led, gain -6 dB"),
                 ({"sound": "exact"}, "22050 Hz mono")]
        for controls, shown in steps:
            since = monotonic()
            before, was = heard(page, controls.items())
            wait_moving_on(page, f"the time moving on from the change from {was} to ...{shown}",
                           before, since, shown)
            page.wait_for(f"four voices shown playing in {shown}",
                          lambda: all(page.element(f"where-{v}").text.startswith("seq ")
                                      for v in range(1, 5)) and sum(page.meters()) > 0)

        page.click("play")
        page.wait_for("the demo paused", lambda: page.text("state") == "paused")
        # The last change keeps the rate of the one before it, which changed the rate: it must
        # convert the time from the rate that change brought, not from the one heard until then.
        before, was = heard(page, [("sound", "hifi"), ("sound", "exact"), ("sound", "hifi"),
                                   ("channels", "stereo")])
        page.wait_for("the hi-fi sound shown", lambda: heard(page)[1].endswith(HIFI_SHOWN))
        held, label = heard(page)
        expect(abs(held - before) <= 2 / RATE and page.text("state") == "paused",
               f"four changes while paused took the time from {before:.5f} s in {was} to "
               f"{held:.5f} s in {label}, {page.text('state')}")
        # Play, and then pause, pressed before a change's sound is ready: each is what is heard
        # and shown once it is.
        since = monotonic()
        heard(page, [("channels", "mono"), ("channels", "stereo")], then_click="play")
        wait_moving_on(page, "the time moving on after play pressed during a change", held,
                       since, HIFI_SHOWN)
        expect(page.text("state") == "playing", f"after play the demo is {page.text('state')}")
        heard(page, [("sound", "exact")], then_click="play")
        page.wait_for("the exact sound shown", lambda: heard(page)[1] == "22050 Hz mono")
        paused, _ = heard(page)
        expect(page.text("state") == "paused", f"after pause the demo is {page.text('state')}")
        # Held from then on: played again, it goes on from there, not from further on.
        since = monotonic()
        page.click("play")
        wait_moving_on(page, "the time moving on after play", paused, since)
        expect(page.error_lines() == [], f"the page shows errors {page.error_lines()}")


def live(setting):
    """While the demo plays the page shows its name, the time moving and the voices' meters
    moving; the volume keys step the volume. A screenshot of it is kept."""
    with setting.page() as page:
        page.add_files([setting.demo, setting.second])
        wait_playing(page, setting.demo, 1)
        expect(page.text("file-number") == "(1 of 2)", f"the page shows {page.text('file-number')}")
        times = set()
        meters = set()

        def watch():
            times.add(page.text("time"))
            meters.add(page.meters())
            return len(times) >= 3 and len(meters) >= 5

        page.wait_for("the time and the meters moving", watch)
        expect(any(sum(shown) > 0 for shown in meters), f"the meters never move: {meters}")
        page.press("-")
        page.wait_for("90% after -", lambda: page.text("volume-text") == "90%")
        page.press("+")
        page.wait_for("100% after +", lambda: page.text("volume-text") == "100%")
        page.wait_for("four voices shown playing",
                      lambda: all(page.element(f"where-{v}").text.startswith("seq ")
                                  for v in range(1, 5)))
        shot = page.screenshot("playing.png")
        shutil.copyfile(shot, os.path.join(setting.out, "playing.png"))


SCENARIOS = {scenario.__name__: scenario for scenario in [
    sound, one_word, mute, bad_files, held_sound, no_library, playlist, seek, live, hifi_sound,
    hifi_switch]}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True)
    parser.add_argument("--fc14", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--second", required=True)
    parser.add_argument("--broken", required=True)
    parser.add_argument("--one-word", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    setting = Setting(args.site, args.fc14, args.demo, args.second, args.broken, args.one_word,
                      args.out, args.scenario)
    try:
        SCENARIOS[args.scenario](setting)
    except (Failure, captured_sound.SoundMismatch) as failure:
        print(f"{args.scenario}: FAILED: {failure}")
        return 1
    print(f"{args.scenario}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
