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
import base64
import brotli
import dataclasses
import gzip
import http.client
import json
import math
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree

import captured_sound
from time import monotonic
from selenium.webdriver.common.keys import Keys
from web_page import Failure, PageRun

RATE = captured_sound.RATE
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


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
        does: by its name alone, without the loudness it measures, which is fc14's own and not
        the module's summary. (lines of stdout, the line of stderr)"""
        done = subprocess.run([self.fc14, "info", os.path.basename(module)], text=True,
                              cwd=os.path.dirname(os.path.abspath(module)),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        lines = [line for line in done.stdout.splitlines()
                 if not re.match(r"\w+ loudness: ", line)]
        return lines, done.stderr.strip().removeprefix("fc14: ")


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
            page.entries()[index].click()
            # The damaged module's pass is over in a moment: it need not be caught playing.
            page.wait_for(f"{name(module)} shown", lambda: showing(page, module, index + 1))
            lines, _ = setting.info(module)
            shown = page.text("info").splitlines()
            expect(shown == lines, f"the page describes {name(module)} as\n" + "\n".join(shown) +
                   "\nbut fc14 info says\n" + "\n".join(lines))
        expect(any(line.startswith("limits: ") and "broken" in line for line in shown),
               f"{name(setting.broken)} shows no broken limits: {shown}")

        page.entries()[0].click()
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
    p move along it. Cleared, it stays empty across a reload."""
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
        expect(page.text("kept") == "Kept for the next visit (up to 32 MiB).",
               f"the page says {page.text('kept')!r} of what it keeps")
        page.click("clear")
        page.wait_for("the playlist cleared",
                      lambda: page.playlist() == [] and page.text("title") == "No module")
        page.driver.refresh()
        page.add_files([setting.second])  # taken once the kept playlist is back
        wait_playing(page, setting.second, 1)
        expect(page.playlist() == [f"{name(setting.second)} (0:05)"],
               f"a cleared playlist came back as {page.playlist()}")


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
        page.wait_for("the playlist kept across a reload",
                      lambda: page.playlist() == ["demo.fc4 (0:29)"])
        page.click("play")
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


def module_type():
    """The MIME type of modules and their file name pattern, as the desktop knows them."""
    names = {"mime": "http://www.freedesktop.org/standards/shared-mime-info"}
    kind = xml.etree.ElementTree.parse(os.path.join(SOURCE, "data", "zantor.xml")).find(
        "mime:mime-type", names)
    return kind.get("type"), kind.find("mime:glob", names).get("pattern").removeprefix("*")


def controlled(page):
    return page.driver.execute_script(
        "return navigator.serviceWorker.controller?.state === 'activated'")


def installable(setting):
    """Chromium can install the page as an app: its manifest parses with no error, opens in its
    own window, names icons that are the sizes it says, and hands modules (the desktop's MIME
    type and extension for them) to the page; the installability check finds nothing missing."""
    with setting.page() as page:
        page.wait_for("the service worker in control", lambda: controlled(page))
        manifest = page.driver.execute_cdp_cmd("Page.getAppManifest", {})
        expect(manifest["errors"] == [], f"the manifest has errors: {manifest['errors']}")
        parsed = manifest["manifest"]
        expect(parsed["display"] == "kStandalone" and parsed["startUrl"] == page.url,
               f"the app opens {parsed['startUrl']} as {parsed['display']}")
        mime, extension = module_type()
        handlers = json.loads(manifest["data"])["file_handlers"]
        expect(any(handler["accept"] == {mime: [extension]} for handler in handlers),
               f"no file handler takes {mime} {extension}: {handlers}")
        for icon in parsed["icons"]:
            if icon["type"] == "image/png":
                size = page.driver.execute_async_script(
                    "const image = new Image(); const done = arguments[1];"
                    "image.onload = () => done(`${image.naturalWidth}x${image.naturalHeight}`);"
                    "image.onerror = () => done('none'); image.src = arguments[0];",
                    icon["url"])
                expect(size == icon["sizes"], f"{icon['url']} is {size}, not {icon['sizes']}")
        errors = page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        expect(errors["installabilityErrors"] == [],
               f"Chromium would not install the page: {errors['installabilityErrors']}")


def kept_copies(page):
    return page.driver.execute_async_script(
        "caches.keys().then(arguments[0], () => arguments[0](null));")


def offline(setting):
    """After one load the page reloads with the server gone and plays from the playlist it kept:
    the demo's first seconds are fc14 render's. A new build on the server shows at the next load,
    and offline from then on, the old copy gone."""
    site = os.path.join(setting.out, "site-" + setting.scenario)
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(setting.site, site)
    with PageRun(site, os.path.join(setting.out, setting.scenario)) as page:
        page.wait_for("the service worker in control", lambda: controlled(page))
        first_copies = kept_copies(page)
        page.add_files([setting.demo, setting.second])
        wait_playing(page, setting.demo, 1)
        page.press("n")
        wait_playing(page, setting.second, 2)
        kept = page.playlist()
        port = page.port()
        page.stop_server()
        page.driver.refresh()
        page.wait_for("the page loaded offline with its playlist",
                      lambda: page.playlist() == kept and showing(page, setting.second, 2))
        page.press("p")
        wait_playing(page, setting.demo, 1)
        page.wait_for("the demo's time moving offline", lambda: seconds_shown(page) >= 1)
        count = SECONDS_COMPARED * RATE
        check_sound("offline", page.render(0, 0, count),
                    setting.render(setting.demo, "--samples", str(count)))
        expect(page.error_lines() == [], f"the page shows errors {page.error_lines()}")

        # A new build, as the web preset writes it: a changed page, compressed and listed anew.
        index = os.path.join(site, "index.html")
        with open(index, encoding="utf-8") as html:
            text = html.read()
        with open(index, "w", encoding="utf-8") as html:
            html.write(text.replace("<h1>ZANTOR</h1>", "<h1>ZANTOR, rebuilt</h1>"))
        web = os.path.join(SOURCE, "web")
        listing = os.path.join(site, "site_files.js")
        with open(listing, encoding="utf-8") as script:
            files = json.loads(script.read().split("SITE_FILES = ")[1].rstrip().rstrip(";"))
        subprocess.run([sys.executable, os.path.join(web, "list_site.py"), site, listing,
                        *files[1:]], check=True)
        subprocess.run([sys.executable, os.path.join(web, "precompress.py"), index, listing],
                       check=True)
        page.start_server(port)
        page.driver.refresh()
        page.wait_for("the new build shown",
                      lambda: page.driver.find_element("tag name", "h1").text == "ZANTOR, rebuilt")
        page.wait_for("the new build kept in place of the old",
                      lambda: (lambda names: names and len(names) == 1 and names != first_copies)(
                          kept_copies(page)))
        page.stop_server()
        page.driver.refresh()
        page.wait_for("the new build shown offline",
                      lambda: page.driver.find_element("tag name", "h1").text == "ZANTOR, rebuilt")


# Run before the page's scripts: keeps the handlers the page gives the media session and the
# position it last set, for the test to call and read as the system's controls do.
WATCH_MEDIA_SESSION = """
window.mediaActions = {};
window.mediaPosition = null;
const setActionHandler = MediaSession.prototype.setActionHandler;
MediaSession.prototype.setActionHandler = function (action, handler) {
    window.mediaActions[action] = handler;
    return setActionHandler.call(this, action, handler);
};
const setPositionState = MediaSession.prototype.setPositionState;
MediaSession.prototype.setPositionState = function (position) {
    window.mediaPosition = position ?? null;
    return setPositionState.call(this, position);
};
"""


def media_session(setting):
    """The system's media controls show the module that plays (its name, its place in the
    playlist, the icon), whether it plays and where it is, and each of their actions works: pause,
    play, seek to, forward and back, next, previous and stop."""
    with setting.page() as page:
        page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": WATCH_MEDIA_SESSION})
        page.driver.refresh()
        page.add_files([setting.demo, setting.second])
        wait_playing(page, setting.demo, 1)

        def session():
            return page.driver.execute_script(
                "const s = navigator.mediaSession, m = s.metadata;"
                "return {title: m?.title, album: m?.album, state: s.playbackState,"
                "  artwork: m ? m.artwork.map((image) => image.src) : [],"
                "  position: window.mediaPosition};")

        def act(action, **details):
            page.driver.execute_script(
                "window.mediaActions[arguments[0]]({action: arguments[0], ...arguments[1]});",
                action, details)

        def near(seconds):
            position = session()["position"]
            return position is not None and seconds <= position["position"] < seconds + 3

        shown = session()
        expect(shown["title"] == "demo.fc4" and shown["album"] == "Playlist, track 1 of 2" and
               shown["state"] == "playing", f"the media session shows {shown}")
        expect(29 <= shown["position"]["duration"] < 30,
               f"the media session gives the demo {shown['position']['duration']} s")
        for src in shown["artwork"]:
            loaded = page.driver.execute_async_script(
                "fetch(arguments[0]).then((r) => arguments[1](r.ok), () => arguments[1](false));",
                src)
            expect(loaded, f"the artwork {src} does not load")
        expect(any(src.endswith(".png") for src in shown["artwork"]), "no artwork as PNG")
        act("pause")
        page.wait_for("paused from the media session", lambda: page.text("state") == "paused"
                      and session()["state"] == "paused")
        act("play")
        page.wait_for("playing from the media session", lambda: page.text("state") == "playing"
                      and session()["state"] == "playing")
        steps = [("seekto", {"seekTime": 12}, 12), ("seekforward", {}, 22),
                 ("seekbackward", {"seekOffset": 5}, 17)]
        for action, details, second in steps:
            act(action, **details)
            page.wait_for(f"0:{second} after {action}",
                          lambda: second <= seconds_shown(page) < second + 3 and near(second))
        act("nexttrack")
        wait_playing(page, setting.second, 2)
        page.wait_for("the second module in the media session",
                      lambda: session()["title"] == name(setting.second)
                      and session()["album"] == "Playlist, track 2 of 2")
        act("previoustrack")
        wait_playing(page, setting.demo, 1)
        act("stop")
        page.wait_for("stopped from the media session", lambda: page.text("state") == "stopped"
                      and session()["state"] == "none")
        act("play")
        wait_playing(page, setting.demo, 1)


# The controls a user can reach, and for each what shows its focus and what is its target: the
# file input is hidden inside its label, which shows both for it.
CONTROLS_SCRIPT = """
const reachable = (e) => !e.disabled && !e.closest('[hidden]') && e.getClientRects().length > 0;
const target = (e) => e.type === 'file' ? e.closest('label') : e;
const describe = (e) => {
    const shown = target(e), style = getComputedStyle(shown), box = shown.getBoundingClientRect();
    return {name: e.id || e.textContent.trim(), outline: style.outlineStyle,
            outlineWidth: parseFloat(style.outlineWidth), width: box.width, height: box.height,
            top: box.top, bottom: box.bottom};
};
if (arguments[0] === 'focused') {
    return document.activeElement === document.body ? null : describe(document.activeElement);
}
return [...document.querySelectorAll('button, input, select, a[href], [tabindex]')]
    .filter(reachable).map(describe);
"""


def accessible(setting):
    """Tabbing goes through every control, each showing its focus (the file picker too); every
    target is 24 px or more, and 44 px on a touch screen; at 360 px the transport stays on one
    line and the page no wider than the screen. An error line goes when dismissed, or when the
    next files all play."""
    with setting.page() as page:
        page.add_files([setting.demo, setting.second])
        wait_playing(page, setting.demo, 1)
        bad = os.path.join(page.work, "notes.txt")
        with open(bad, "wb") as out:
            out.write(b"Not a module.\n")
        page.add_files([bad])
        page.wait_for("an error line", lambda: len(page.error_lines()) == 1)

        controls = page.driver.execute_script(CONTROLS_SCRIPT, "all")
        page.driver.execute_script("document.activeElement.blur()")
        focused = []
        for _ in range(3 * len(controls)):
            page.press(Keys.TAB)
            shown = page.driver.execute_script(CONTROLS_SCRIPT, "focused")
            if shown is None or (focused and shown["name"] == focused[0]["name"]):
                break
            focused.append(shown)
        expect(sorted(c["name"] for c in focused) == sorted(c["name"] for c in controls),
               f"Tab reaches {[c['name'] for c in focused]}, not {[c['name'] for c in controls]}")
        unseen = [c["name"] for c in focused if c["outline"] == "none" or c["outlineWidth"] < 2]
        expect(unseen == [], f"no focus shown on {unseen}")

        layouts = [("a desktop", 900, False, 24), ("a phone", 360, True, 44)]
        for what, width, touch, smallest in layouts:
            page.driver.set_window_size(width, 1100)
            page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                        {"enabled": touch, "maxTouchPoints": 1})
            page.wait_for(f"the page at {width} px", lambda: page.driver.execute_script(
                "return innerWidth === arguments[0] && matchMedia('(pointer: coarse)').matches"
                " === arguments[1]", width, touch))
            small = [(c["name"], round(c["width"]), round(c["height"]))
                     for c in page.driver.execute_script(CONTROLS_SCRIPT, "all")
                     if c["width"] < smallest or c["height"] < smallest]
            expect(small == [], f"targets under {smallest} px on {what}: {small}")
            row, transport = page.driver.execute_script(
                "const row = document.querySelector('.transport');"
                "const box = (e) => { const b = e.getBoundingClientRect();"
                "  return [b.left, b.top, b.right, b.bottom]; };"
                "return [box(row), [...row.children].map(box)];")
            expect(max(top for _, top, _, _ in transport) <
                   min(bottom for _, _, _, bottom in transport) and
                   max(right for _, _, right, _ in transport) <= row[2] + 0.5,
                   f"the transport does not fit one line of {row} on {what}: {transport}")
            wider = page.driver.execute_script(
                "return document.documentElement.scrollWidth - innerWidth")
            expect(wider <= 0, f"the page is {wider} px wider than {what}'s screen")

        page.click("dismiss")
        page.wait_for("the error line dismissed", lambda: page.error_lines() == [])
        expect(not page.element("dismiss").is_displayed(), "Dismiss stays with nothing to dismiss")
        page.add_files([bad])
        page.wait_for("the error line again", lambda: len(page.error_lines()) == 1)
        page.add_files([setting.second])
        page.wait_for("the error line gone with files that play",
                      lambda: page.error_lines() == [] and len(page.playlist()) == 3)


def reach_playing(setting, page):
    page.add_files([setting.demo])
    wait_playing(page, setting.demo, 1)


def reach_views_drawn(setting, page):
    page.wait_for("the pattern view highlighting a row and the scopes drawing", lambda: (
        page.driver.execute_script(SHOWN_ROWS_SCRIPT)["heard"] is not None and
        any(picture["rows"] > 6 for picture in page.driver.execute_script(SCOPES_SCRIPT))))


def reach_error_line(setting, page):
    bad = os.path.join(page.work, "notes.txt")
    with open(bad, "wb") as out:
        out.write(b"Not a module.\n")
    page.add_files([bad])
    page.wait_for("an error line", lambda: len(page.error_lines()) == 1)


def reach_dark_scheme(setting, page):
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    page.wait_for("the dark scheme", lambda: page.driver.execute_script(
        "return matchMedia('(prefers-color-scheme: dark)').matches"))


# The states the page is held to the accessibility rules in, in order: each is what brings the
# page there from the one before (None: as it loads, before any file). The dark scheme comes
# last, with every colour of the others on screen: the playing entry, the current row, the error.
ACCESSIBILITY_STATES = [
    ("idle", None),
    ("playing", reach_playing),
    ("the pattern view and the scopes drawing", reach_views_drawn),
    ("an error line shown", reach_error_line),
    ("all that in the dark scheme", reach_dark_scheme),
]


def accessibility_rules(setting):
    """axe-core, run in the page, finds no violation of the WCAG 2.2 AA rules in any of its
    states: idle, playing, with the pattern view and the scopes drawing, with an error line
    shown, and all that in the dark scheme."""
    with setting.page() as page:
        page.wait_for("the controls the library offers",
                      lambda: page.text("sound-text") != "")
        wrong = []
        for state, reach in ACCESSIBILITY_STATES:
            if reach is not None:
                reach(setting, page)
            wrong += [f"  {state}: {line}" for line in page.accessibility_violations()]
        expect(not wrong, "axe-core finds WCAG 2.2 AA violations:\n" + "\n".join(wrong))


# What a page that reads the limits from zantor.wasm with its own copy of the library gets, as
# {name: value}.
LIMITS_SCRIPT = """
const done = arguments[0];
Promise.all([import(new URL('js/library.js', document.baseURI)),
             fetch(new URL('zantor.wasm', document.baseURI)).then((r) => r.arrayBuffer())])
    .then(async ([{loadLibrary}, bytes]) => {
        const library = await loadLibrary(bytes);
        done(Object.fromEntries(library.offer().limits));
    }).catch((error) => done({error: String(error)}));
"""


def header_limits():
    """The numbers that the library's headers define by name (the public header and the sizes
    of a module), as {name: value}."""
    limits = {}
    for header in ("include/zantor/zantor.h", "src/replay/module_size_limit.h"):
        with open(os.path.join(SOURCE, header), encoding="utf-8") as text:
            # A number, or a product of them ("(16u * 1024u * 1024u)").
            for name, value in re.findall(r"^#define (ZANTOR_\w+) \(?(-?\d+u?(?: \* \d+u?)*)\)?$",
                                          text.read(), re.MULTILINE):
                limits[name] = math.prod(int(factor.rstrip("u")) for factor in value.split(" * "))
    return limits


def library_lists(setting):
    """The page lists the library's filters, as fc14 render --help lists them, and its gains
    across the header's range in whole dB; each limit the page reads from zantor.wasm is the
    header's, and a module a byte shorter than the smallest gets the line that names it."""
    help_text = subprocess.run([setting.fc14, "render", "--help"], text=True, check=True,
                               stdout=subprocess.PIPE, timeout=60).stdout
    listed = re.search(r"--filter F .*?\n +(.*?)\n", help_text).group(1)
    filters = [name.removesuffix(" (default)") for name in listed.split(", ")]
    header = header_limits()
    with setting.page() as page:
        page.wait_for("the controls the library offers",
                      lambda: page.text("sound-text") != "")

        def options(id):
            return page.driver.execute_script(
                "return [...arguments[0].options].map((o) => o.value)", page.element(id))

        expect(options("filter") == filters,
               f"the page lists the filters {options('filter')}, fc14 {filters}")
        gains = [str(gain) for gain in range(header["ZANTOR_GAIN_LOWEST"],
                                             header["ZANTOR_GAIN_HIGHEST"] + 1)]
        expect(options("gain") == gains, f"the page lists the gains {options('gain')}")
        limits = page.driver.execute_async_script(LIMITS_SCRIPT)
        expect("error" not in limits, f"the page cannot read the limits: {limits.get('error')}")
        wrong = {name: (value, header.get(name)) for name, value in limits.items()
                 if header.get(name) != value}
        expect(limits and not wrong, f"zantor.wasm's limits are not the header's: {wrong}")

        smallest = header["ZANTOR_MODULE_SMALLEST_SIZE"]
        short = os.path.join(page.work, "short.fc4")
        with open(setting.demo, "rb") as demo, open(short, "wb") as out:
            out.write(demo.read(smallest - 1))
        _, line = setting.info(short)
        page.add_files([short])
        page.wait_for(f"the line for a module of {smallest - 1} bytes",
                      lambda: page.error_lines() == [line])


# Before the page's scripts run: a launch queue that hands its consumer the files named, as
# FileSystemFileHandles of the origin's private file system, as the browser hands an installed
# app the files the system opens with it.
LAUNCH_SCRIPT = """
(() => {
    const names = %s;
    const handles = navigator.storage.getDirectory().then(
        (root) => Promise.all(names.map((name) => root.getFileHandle(name))));
    const queue = {
        setConsumer(consumer) {
            handles.then((files) => consumer({files, targetURL: location.href}));
        },
    };
    Object.defineProperty(window, 'launchQueue', {value: queue, configurable: true});
})();
"""

# Writes a file of the given bytes (base64) into the origin's private file system.
KEEP_FILE_SCRIPT = """
const [name, data, done] = arguments;
navigator.storage.getDirectory()
    .then((root) => root.getFileHandle(name, {create: true}))
    .then(async (handle) => {
        const writable = await handle.createWritable();
        await writable.write(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
        await writable.close();
        done(null);
    }).catch((error) => done(String(error)));
"""


def launched_files(setting):
    """Modules the system opens with the installed app come through the launch queue: the page
    takes the file handles it is given, both join the playlist in their order, and the first
    plays, its sound fc14 render's."""
    modules = [setting.demo, setting.second]
    with setting.page() as page:
        for module in modules:
            with open(module, "rb") as data:
                error = page.driver.execute_async_script(
                    KEEP_FILE_SCRIPT, name(module), base64.b64encode(data.read()).decode())
            expect(error is None, f"{name(module)} could not be kept for the launch: {error}")
        page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": LAUNCH_SCRIPT % json.dumps([name(module) for module in modules])})
        page.driver.refresh()
        wait_playing(page, setting.demo, 1)
        page.wait_for("both launched files in the playlist",
                      lambda: page.playlist() == ["demo.fc4 (0:29)", f"{name(setting.second)} (0:05)"])
        expect(page.error_lines() == [], f"the page shows errors {page.error_lines()}")
        count = SECONDS_COMPARED * RATE
        check_sound("a launched file", page.render(0, 0, count),
                    setting.render(setting.demo, "--samples", str(count)))


# Accept-Encoding as browsers send it, and the coding the server must answer with (None: the
# file as it is).
CODINGS = [("gzip, deflate, br, zstd", "br"), ("gzip", "gzip"), ("br;q=0, gzip", "gzip"),
           ("identity", None), (None, None)]
DECODERS = {"br": brotli.decompress, "gzip": gzip.decompress, None: lambda body: body}
SERVED_TYPES = {"": "text/html; charset=utf-8", "js/app.js": "text/javascript",
                "zantor.wasm": "application/wasm", "player.css": "text/css",
                "manifest.webmanifest": "application/manifest+json",
                "icons/zantor-192.png": "image/png"}


def compressed(setting):
    """serve.py sends the build's brotli or gzip copy of each file to a client that takes it,
    with Vary, and the file itself to one that takes neither; a PNG has no copies. Chromium gets
    the page compressed, and fetches the library as it reads the page, not after app.js."""
    with setting.page() as page:
        for path, kind in SERVED_TYPES.items():
            with open(os.path.join(setting.site, path or "index.html"), "rb") as original:
                content = original.read()
            picture = path.endswith(".png")  # compressed already: sent as it is
            for accepted, coding in [(CODINGS[0][0], None)] if picture else CODINGS:
                connection = http.client.HTTPConnection("127.0.0.1", page.port(), timeout=30)
                connection.request("GET", "/" + path,
                                   headers={} if accepted is None else {"Accept-Encoding":
                                                                        accepted})
                response = connection.getresponse()
                body = response.read()
                connection.close()
                got = (response.status, response.getheader("Content-Type"),
                       response.getheader("Content-Encoding"), response.getheader("Vary"))
                vary = None if picture else "Accept-Encoding"
                expect(got == (200, kind, coding, vary),
                       f"/{path} for Accept-Encoding {accepted!r} comes as {got}")
                expect(int(response.getheader("Content-Length")) == len(body) and
                       DECODERS[coding](body) == content,
                       f"/{path} for {accepted!r} is not the file's bytes")

        page.wait_for("the library loaded", lambda: page.driver.execute_script(
            "return performance.getEntriesByType('resource')"
            "  .some((e) => e.name.endsWith('/zantor.wasm') && e.responseEnd > 0)"))
        entries = page.driver.execute_script(
            "return performance.getEntriesByType('resource').map((e) => ({name: e.name,"
            "  initiator: e.initiatorType, start: e.startTime, end: e.responseEnd,"
            "  encoded: e.encodedBodySize, decoded: e.decodedBodySize}))")
        library = [e for e in entries if e["name"].endswith("/zantor.wasm")]
        script = [e for e in entries if e["name"].endswith("/js/app.js")]
        expect(len(library) == 1 and library[0]["initiator"] == "link",
               f"the library is fetched as {library}, not once by its preload")
        expect(library[0]["start"] < script[0]["end"],
               f"the library is fetched after app.js: {library[0]} {script[0]}")
        for entry in library + script:
            expect(0 < entry["encoded"] < entry["decoded"], f"{entry['name']} came uncompressed")


def module_tree(setting, folder):
    """A folder of modules and subfolders, with hidden ones; the names of the modules that
    fc14 play --recursive takes from it, in its order (by name in each folder, a subfolder's
    files where its name comes, "a" before "a-b.fc4" before "b.fc4")."""
    layout = {"b.fc4": setting.demo, "a-b.fc4": setting.second, "a/z.fc4": setting.second,
              "A.fc4": setting.demo, "a/y/x.fc4": setting.demo, ".hidden.fc4": setting.demo,
              ".folder/w.fc4": setting.demo}
    shutil.rmtree(folder, ignore_errors=True)
    for path, module in layout.items():
        os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
        shutil.copyfile(module, os.path.join(folder, path))
    return ["A.fc4", "x.fc4", "z.fc4", "a-b.fc4", "b.fc4"]


def drop_from_system(page, paths):
    """Drops these paths on the page as a file manager does, through Chromium's own drag input."""
    data = {"items": [], "files": paths, "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        page.driver.execute_cdp_cmd("Input.dispatchDragEvent",
                                    {"type": kind, "x": 200, "y": 200, "data": data})


def folders(setting):
    """A folder given through the folder picker, and one dropped on the page, join the playlist
    with their subfolders in fc14 play --recursive's order, hidden names left out; the picked
    one plays in that order."""
    with setting.page() as page:
        order = module_tree(setting, os.path.join(page.work, "tree"))

        def names():
            return [entry.rsplit(" (", 1)[0] for entry in page.playlist()]

        page.element("folder").send_keys(os.path.join(page.work, "tree"))
        page.wait_for("the folder in the playlist", lambda: len(page.playlist()) >= len(order))
        expect(names() == order, f"the folder came as {names()}, not {order}")
        wait_playing(page, order[0], 1)
        page.press("n")
        wait_playing(page, order[1], 2)
        drop_from_system(page, [os.path.join(page.work, "tree")])
        page.wait_for("the dropped folder in the playlist",
                      lambda: len(page.playlist()) >= 2 * len(order))
        expect(names() == order + order, f"the dropped folder came as {names()[len(order):]}")


def drag_entry(page, source, target):
    """Drags playlist entry `source` onto entry `target`, as a mouse drag within the page does."""
    page.driver.execute_script(
        "const items = document.querySelectorAll('#playlist li');"
        "const carried = new DataTransfer();"
        "const fire = (item, kind) => item.dispatchEvent(new DragEvent(kind,"
        "  {dataTransfer: carried, bubbles: true, cancelable: true}));"
        "fire(items[arguments[0]], 'dragstart'); fire(items[arguments[1]], 'dragover');"
        "fire(items[arguments[1]], 'drop'); fire(items[arguments[0]], 'dragend');",
        source, target)


def edit_playlist(setting):
    """Entries move by their buttons from the keyboard, the focus staying on the button, and by a
    drag; they are removed; the module that plays plays on through all of it, and the list is
    kept as edited. Repeat goes round from the last to the first and back; shuffle reorders the
    list and the module that plays plays on."""
    with setting.page() as page:
        demo, second, broken = (name(module) for module in
                                (setting.demo, setting.second, setting.broken))
        page.add_files([setting.demo, setting.second, setting.broken])
        wait_playing(page, setting.demo, 1)

        def names():
            return [entry.rsplit(" (", 1)[0] for entry in page.playlist()]

        def focused():
            return page.driver.execute_script(
                "return document.activeElement.getAttribute('aria-label')")

        down = page.driver.find_element("css selector", f"[aria-label='Move {demo} down']")
        down.send_keys(Keys.ENTER)
        page.wait_for("the demo moved down", lambda: names() == [second, demo, broken])
        expect(focused() == f"Move {demo} down", f"the focus went to {focused()}")
        page.press(Keys.ENTER)
        page.wait_for("the demo moved down again", lambda: names() == [second, broken, demo])
        wait_playing(page, setting.demo, 3)
        drag_entry(page, 2, 0)
        page.wait_for("the demo dragged to the top", lambda: names() == [demo, second, broken])
        wait_playing(page, setting.demo, 1)
        page.driver.find_element("css selector", f"[aria-label='Remove {second}']").click()
        page.wait_for("the second module removed", lambda: names() == [demo, broken])
        wait_playing(page, setting.demo, 1)
        page.driver.find_element("css selector", f"[aria-label='Remove {demo}']").click()
        page.wait_for("the demo removed and stopped", lambda: names() == [broken] and
                      page.text("state") == "stopped" and page.text("title") == broken)
        page.driver.refresh()
        page.add_files([setting.demo, setting.second])
        page.wait_for("the edited list kept, the new files after it",
                      lambda: names() == [broken, demo, second])
        wait_playing(page, setting.demo, 2)

        # Each tune looping for ever, so that none ends while the list is stepped through.
        page.click("loop")
        page.driver.find_element("css selector", f"[aria-label='Remove {broken}']").click()
        wait_playing(page, setting.demo, 1)
        page.click("repeat")
        page.press("n")
        wait_playing(page, setting.second, 2)
        page.press("n")
        wait_playing(page, setting.demo, 1)
        page.press("p")
        wait_playing(page, setting.second, 2)
        page.add_files([setting.broken, setting.demo])

        before = names()
        for _ in range(20):
            page.click("shuffle")
            if names() != before:
                break
        expect(sorted(names()) == sorted(before) and names() != before,
               f"shuffle made {names()} of {before}")
        number = names().index(second) + 1
        wait_playing(page, setting.second, number)


def link(setting):
    """A link in the address to a module of the site opens it at the time it gives, once however
    often it is followed; Copy link gives the link to where it is. A link to a module of another
    site is refused with its own line (a fetch of it would end in another), and one to a module
    that is not there says so."""
    site = os.path.join(setting.out, "site-" + setting.scenario)
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(setting.site, site)
    os.makedirs(os.path.join(site, "modules"))
    shutil.copyfile(setting.demo, os.path.join(site, "modules", "demo.fc4"))
    with PageRun(site, os.path.join(setting.out, setting.scenario)) as page:
        page.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": page.url.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        page.driver.get(page.url + "#url=modules/demo.fc4&t=12")
        wait_playing(page, setting.demo, 1)
        expect(12 <= seconds_shown(page) < 16, f"the link opened the demo at {page.text('time')}")
        page.driver.refresh()
        wait_playing(page, setting.demo, 1)
        expect(page.playlist() == ["demo.fc4 (0:29)"],
               f"following the link again made the playlist {page.playlist()}")
        page.click("copy-link")
        copied = page.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)))")
        prefix = page.url + "#url=modules/demo.fc4&t="
        expect(copied.startswith(prefix) and 12 <= int(copied[len(prefix):]) < 20,
               f"Copy link copied {copied!r}")

        other = f"localhost:{page.port()}"  # the same server, under another origin
        refused = [(f"http://{other}/demo.fc4", "a link opens modules of this site only"),
                   (f"//{other}/demo.fc4", "a link opens modules of this site only"),
                   ("modules/none.fc4", "404 File not found")]
        for named, reason in refused:
            page.driver.execute_script("location.hash = arguments[0]", f"url={named}&t=3")
            page.wait_for(f"the line for {named}",
                          lambda: page.error_lines() == [f"cannot open {named}: {reason}"])
        expect(page.playlist() == ["demo.fc4 (0:29)"], f"the playlist is {page.playlist()}")


# What the pattern view shows, read in one turn of the page: the frame of the tune it was drawn
# for, and each voice's sequence row, pattern row and cell text in the row highlighted.
SHOWN_ROWS_SCRIPT = """
const table = document.getElementById('patterns');
const cells = [...table.querySelectorAll('tr.current td')];
return {heard: table.dataset.heard === '' ? null : Number(table.dataset.heard),
        voices: cells.map((cell) => [Number(cell.dataset.sequenceRow),
                                     Number(cell.dataset.patternRow)]),
        cells: [...table.querySelectorAll('tbody tr')].map(
            (row) => [...row.cells].map((cell) => cell.textContent))};
"""

# The library's own tick view (zantor_tick_view_at) at frames of a module played from its start
# in the exact sound, by a library of the page's loaded afresh: [[sequence row, pattern row] of
# each voice] for each frame asked.
LIBRARY_TICKS_SCRIPT = """
const [moduleText, frames, done] = arguments;
(async () => {
    const {loadLibrary} = await import(new URL('js/library.js', document.baseURI));
    const library = await loadLibrary(await (await fetch('zantor.wasm')).arrayBuffer());
    const {tune} = library.open(Uint8Array.from(atob(moduleText), (c) => c.charCodeAt(0)));
    const end = Math.max(...frames) + 1;
    while (library.position(tune) < end) {
        library.render(tune, Math.min(16384, end - library.position(tune)));
    }
    done(frames.map((frame) => library.tickViewAt(tune, frame).voices.map(
        (voice) => [voice.sequenceRow, voice.patternRow])));
})().catch((error) => done(String(error)));
"""

# Cells of the demo's first sequence row by (voice, pattern row), as fc14 play's pattern view
# writes them (pattern row, note, volume sequence, effect): notes, a portamento started and one
# stopped on a row without a note, an empty row.
DEMO_CELLS = {(0, 16): "16 C-6 00 P01", (0, 22): "22 --- -- P--", (0, 24): "24 A-5 00 ---",
              (1, 22): "22 E-4 01 ---", (2, 16): "16 A-4 07 ---", (3, 20): "20 C#3 04 ---",
              (2, 25): "25 --- -- ---"}


def pattern_view(setting):
    """While the demo plays, the row the pattern view highlights is, for each voice, the one the
    library's tick view gives for the time heard, within a display frame; its cells read as fc14
    play's pattern view writes them."""
    with setting.page() as page:
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        with open(setting.demo, "rb") as module:
            module_text = base64.b64encode(module.read()).decode()
        display_frame = RATE // 60
        checked = set()
        seen_cells = {}
        deadline = monotonic() + 20
        # Rows 20 to 25 of the first sequence row hold the cells compared, about 3 s in.
        while ((len(checked) < 8 or not DEMO_CELLS.keys() <= seen_cells.keys()) and
               monotonic() < deadline):
            shown = page.driver.execute_script(SHOWN_ROWS_SCRIPT)
            if shown["heard"] is None:
                continue
            heard = shown["heard"]
            ticks = page.driver.execute_async_script(
                LIBRARY_TICKS_SCRIPT, module_text, [heard, max(0, heard - display_frame)])
            expect(isinstance(ticks, list), f"the library could not give its tick view: {ticks}")
            expect(shown["voices"] in ticks,
                   f"at frame {heard} heard the pattern view highlights {shown['voices']}, the "
                   f"library's tick view there and a display frame before gives {ticks}")
            checked.add(tuple(map(tuple, shown["voices"])))
            middle = len(shown["cells"]) // 2
            for v, (sequence_row, _) in enumerate(shown["voices"]):
                for line in shown["cells"]:
                    if sequence_row == 0 and line[v]:
                        seen_cells[(v, int(line[v][:2]))] = line[v]
            expect(all(cell for cell in shown["cells"][middle]),
                   f"a voice's highlighted cell is blank: {shown['cells'][middle]}")
        expect(len(checked) >= 8, f"the pattern view showed only the rows {sorted(checked)}")
        compared = {key: seen_cells.get(key) for key in DEMO_CELLS}
        expect(compared == DEMO_CELLS,
               f"the pattern view writes {compared}, fc14 play's view {DEMO_CELLS}")
        expect(page.error_lines() == [], f"the page shows errors {page.error_lines()}")


# Each scope as drawn now: the rows of its canvas that hold any of its line, and a digest of its
# pixels, to tell a still picture from one that moves.
SCOPES_SCRIPT = """
return [1, 2, 3, 4].map((v) => {
    const canvas = document.getElementById(`scope-${v}`);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rows = new Set();
    let digest = 0;
    for (let i = 3; i < pixels.length; i += 4) {
        if (pixels[i] > 0) {
            rows.add(Math.floor((i >> 2) / canvas.width));
            digest = (digest * 31 + i) % 1000000007;
        }
    }
    return {rows: rows.size, height: canvas.height, digest,
            label: canvas.getAttribute('aria-label')};
});
"""


def scopes(setting):
    """With voice 2 muted its oscilloscope lies flat while the other three move, each drawn from
    its own samples; the renderer's ring fills every quantum meanwhile."""
    with setting.page() as page:
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        page.press("2")
        page.wait_for("voice 2's scope said muted",
                      lambda: page.driver.execute_script(SCOPES_SCRIPT)[1]["label"] ==
                      "Voice 2: muted")
        pictures = []
        deadline = monotonic() + 3
        while monotonic() < deadline:
            pictures.append(page.driver.execute_script(SCOPES_SCRIPT))
            page.driver.execute_async_script(
                "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
        # Drawn once the mute is heard; the first pictures may still show what came before.
        pictures = pictures[len(pictures) // 3:]
        expect(len(pictures) >= 5, f"only {len(pictures)} pictures of the scopes")
        flat = [picture[1]["rows"] for picture in pictures]
        expect(max(flat) <= 3, f"muted voice 2's scope is not flat: it fills {flat} rows")
        for v in (0, 2, 3):
            rows = [picture[v]["rows"] for picture in pictures]
            digests = {picture[v]["digest"] for picture in pictures}
            expect(max(rows) > 6 and len(digests) > 1,
                   f"voice {v + 1}'s scope does not move: rows {rows}, {len(digests)} pictures")
        ring = page.driver.execute_async_script(
            "import(new URL('js/app.js', document.baseURI)).then(({player}) =>"
            " arguments[0](player.ringFigures()))")
        expect(ring["underruns"] == 0 and ring["lowest"] >= 128,
               f"the renderer's ring ran short while the views drew: {ring}")


def views(setting):
    """Each view hides by its checkbox, and stays hidden across a visit; shown again, it draws."""
    with setting.page() as page:
        page.add_files([setting.demo])
        wait_playing(page, setting.demo, 1)
        for view, control in (("scopes", "show-scopes"), ("pattern-view", "show-patterns")):
            expect(page.element(view).is_displayed(), f"{view} is not shown on a first visit")
            page.click(control)
            page.wait_for(f"{view} hidden", lambda: not page.element(view).is_displayed())
        page.driver.refresh()
        page.wait_for("the playlist kept across a reload",
                      lambda: page.playlist() == ["demo.fc4 (0:29)"])
        expect(not page.element("scopes").is_displayed() and
               not page.element("pattern-view").is_displayed() and
               not page.element("show-scopes").is_selected() and
               not page.element("show-patterns").is_selected(),
               "the hidden views are back after a reload")
        page.click("play")
        wait_playing(page, setting.demo, 1)
        page.click("show-scopes")
        page.click("show-patterns")
        page.wait_for("the scopes drawn once shown again", lambda: any(
            picture["rows"] > 6 for picture in page.driver.execute_script(SCOPES_SCRIPT)))
        page.wait_for("the pattern view drawn once shown again", lambda: page.driver
                      .execute_script(SHOWN_ROWS_SCRIPT)["heard"] is not None)


# Where the playlist's controls are on the page now (document coordinates, so that a scroll is not
# a move): its entries' and their edit buttons', then the list's own controls', each [name, x, y,
# width, height]; and whether the page fits the window. From the call on, the same is kept in
# window.playlistLaidOut each time the list is laid out anew, in the turn of the change, before
# anything else can move it; and every layout shift the browser records (those right after the
# user's input too) in window.recordedShifts, to tell what moved.
PLAYLIST_PLACES_SCRIPT = """
const places = () => ({
    controls: [...document.querySelectorAll('#playlist button, #repeat, #shuffle, #clear')].map(
        (control) => {
            const box = control.getBoundingClientRect();
            return [control.getAttribute('aria-label') || control.id || control.textContent,
                    box.x + scrollX, box.y + scrollY, box.width, box.height];
        }),
    fits: document.body.offsetHeight <= innerHeight,
});
if (window.playlistLaidOut === undefined) {
    window.playlistLaidOut = null;
    new MutationObserver(() => { window.playlistLaidOut = places(); })
        .observe(document.getElementById('playlist'), {childList: true});
    window.recordedShifts = [];
    new PerformanceObserver((list) => {
        const where = (box) => [box.x, box.y, box.width, box.height].map(Math.round).join(',');
        for (const shift of list.getEntries()) {
            window.recordedShifts.push(shift.sources.map((source) =>
                `${source.node?.id || source.node?.className || source.node?.nodeName} ` +
                `from ${where(source.previousRect)} to ${where(source.currentRect)}`).join(', '));
        }
    }).observe({type: 'layout-shift'});
}
return places();
"""

# The layouts the playlist is held still in: a desktop's window and a phone's, by width.
STEADY_LAYOUTS = [("a desktop", 900, False), ("a phone", 360, True)]
# What the window holds below the page as it loads: room for three more playlist entries, not for
# a module's summary too.
WINDOW_ROOM = 300


def pattern_rows_heard(page):
    """The sequence and pattern rows of voice 1 the pattern view highlights, or None."""
    shown = page.driver.execute_script(SHOWN_ROWS_SCRIPT)
    return None if shown["heard"] is None else shown["voices"][0]


def lay_out_as(page, width, touch):
    """The page's window `width` px wide, on a touch screen or not."""
    page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                {"enabled": touch, "maxTouchPoints": 1})
    page.driver.set_window_size(width, page.driver.get_window_size()["height"])
    page.wait_for(f"the page at {width} px", lambda: page.driver.execute_script(
        "return document.readyState === 'complete' && innerWidth === arguments[0] &&"
        " matchMedia('(pointer: coarse)').matches === arguments[1]", width, touch))


def markup_places(setting, width, touch):
    """Where the playlist's controls are on a copy of the page without its script: where its
    markup and its style sheet lay them out, as the page is first seen."""
    site = os.path.join(setting.out, "site-without-script")
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(setting.site, site, ignore=shutil.ignore_patterns("app.js*"))
    with PageRun(site, os.path.join(setting.out, setting.scenario, "without-script")) as page:
        lay_out_as(page, width, touch)
        return page.driver.execute_script(PLAYLIST_PLACES_SCRIPT)["controls"]


def steady_playlist(setting):
    """The playlist's controls stay where the page's markup lays them out as its script and the
    library load; once the list shows its entries, none of its controls moves (a button moving
    under the pointer sends the click to another): not as the first module starts, its summary
    fills the page past the window's foot and a scrollbar comes, nor as the views follow it
    through its first pattern, nor as a click on the list starts another; on a desktop and on a
    phone."""
    for what, width, touch in STEADY_LAYOUTS:
        markup = markup_places(setting, width, touch)
        with setting.page() as page:
            lay_out_as(page, width, touch)
            page.wait_for("the library's sounds offered", lambda: page.driver.execute_script(
                "return document.getElementById('sound').options.length > 0"))
            loaded = page.driver.execute_script(PLAYLIST_PLACES_SCRIPT)["controls"]
            expect(loaded == markup, f"on {what}, the script and the library moved the list's "
                   f"controls from {markup} to {loaded}")
            outer = page.driver.get_window_size()
            short = page.driver.execute_script("return document.body.offsetHeight - innerHeight")
            page.driver.set_window_size(width, outer["height"] + short + WINDOW_ROOM)
            page.wait_for(f"the window {width} px wide, with room below the page",
                          lambda: page.driver.execute_script(
                              "return innerWidth === arguments[0] && "
                              "innerHeight - document.body.offsetHeight === arguments[1]",
                              width, WINDOW_ROOM))

            def expect_still(when):
                laid_out = page.driver.execute_script("return window.playlistLaidOut")
                expect(laid_out is not None, f"on {what}, the playlist was never laid out")
                now = page.driver.execute_script(PLAYLIST_PLACES_SCRIPT)
                moved = [f"{before[0]} from {before[1:]} to {after[1:]}"
                         for before, after in zip(laid_out["controls"], now["controls"])
                         if before != after]
                expect(moved == [], f"on {what}, {when}, the playlist's controls moved: " +
                       "; ".join(moved) + "\n  the browser's layout shifts: " + "; ".join(
                           page.driver.execute_script("return window.recordedShifts")))
                return laid_out, now

            page.add_files([setting.demo, setting.second, setting.broken])
            wait_playing(page, setting.demo, 1)
            # Past the first pattern's last row: the view's rows have all filled and emptied.
            page.wait_for("the demo's second sequence row heard",
                          lambda: (pattern_rows_heard(page) or [0])[0] >= 1)
            laid_out, now = expect_still("while the demo starts and plays")
            expect(len(laid_out["controls"]) == 3 * 4 + 3 and laid_out["fits"] and not now["fits"],
                   f"on {what}, the list was laid out as {laid_out} and is now {now}: not three "
                   "entries shown in a page that fitted the window and outgrew it after")

            page.entries()[1].click()
            wait_playing(page, setting.second, 2)
            page.wait_for(f"{name(setting.second)}'s rows followed",
                          lambda: (pattern_rows_heard(page) or [0, 0])[1] >= 8)
            expect_still(f"once a click has started {name(setting.second)}")


SCENARIOS = {scenario.__name__: scenario for scenario in [
    sound, one_word, mute, bad_files, held_sound, no_library, playlist, seek, live, hifi_sound,
    hifi_switch, installable, offline, media_session, accessible, accessibility_rules,
    library_lists, launched_files, compressed, folders, edit_playlist, link, pattern_view, scopes,
    views, steady_playlist]}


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
