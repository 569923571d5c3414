"""One run of zantor.exe for a scenario: a fresh prefix with the test's module files in it, the
Wine session around it, the driver's steps, the captured sound, the settings file and the
screenshots. A failing step raises ScenarioFailed with what was seen."""

import configparser
import os
import select
import shutil
import subprocess
import time

import capture
import fc14_modules
import screenshot
import wine_session

IDLE_TITLE = "AMIGA-FuturComposer 1.4"
OPEN_DIALOG_TITLE = "Select an FC File"
ERROR_TITLE = "ZANTOR-Error"
PLAY, STOP, QUIT, ABOUT = 110, 111, 112, 114
IDOK, IDCANCEL = 1, 2
VK_RETURN, VK_ESCAPE = 0x0D, 0x1B

# The module files every run finds in its prefix, by their Windows names.
TUNE_A = "C:\\mods\\longer tune name.fc4"
TUNE_B = "C:\\mods\\SUNRISE.FC4"
NOT_A_MODULE = "C:\\junk\\notmod.fc4"
EMPTY_FILE = "C:\\junk\\empty.fc4"
LOCKED_FILE = "C:\\junk\\locked.fc4"
DEMO = "C:\\mods\\demo.fc4"  # the project's demo module, copied in
# The demo again, under a name that no ANSI code page of a Western Windows holds.
DEMO_JAPANESE = "C:\\mods\\日本の曲.FC4"
# And in a folder with such a name.
JAPANESE_FOLDER = "C:\\音楽\\"
DEMO_IN_JAPANESE_FOLDER = JAPANESE_FOLDER + "日本の曲.FC4"
FILES = {
    TUNE_A: fc14_modules.tune_a(),
    TUNE_B: fc14_modules.tune_b(),
    NOT_A_MODULE: fc14_modules.NOT_A_MODULE,
    EMPTY_FILE: b"",
    LOCKED_FILE: fc14_modules.tune_a(),
}

UTF16_BOM = b"\xff\xfe"
STEP_MS = 20000  # the bound of every wait in the driver


class ScenarioFailed(Exception):
    pass


class PlayerRun:
    def __init__(self, config, name, with_device=True):
        self.config = config
        self.name = name
        self.workdir = os.path.join(config.work, name)
        self.prefix = os.path.join(self.workdir, "prefix")
        self.capture_path = os.path.join(self.workdir, "capture.raw")
        self.with_device = with_device
        asoundrc = (wine_session.asoundrc_capturing_to(self.capture_path) if with_device
                    else wine_session.ASOUNDRC_WITHOUT_DEVICE)
        self.session = wine_session.WineSession(self.workdir, self.prefix, asoundrc)
        self.player = None
        self._renders = {}
        self.started = time.monotonic()

    # --- setting up and tearing down -----------------------------------------------------

    def __enter__(self):
        for program in (self.config.zantor, self.config.driver, self.config.fc14,
                        self.config.demo):
            if not os.path.isfile(program):
                raise ScenarioFailed(f"{program} does not exist: build the win32 and the debug "
                                     "presets first (scripts/run-tests.sh does)")
        if os.path.exists(self.workdir):
            shutil.rmtree(self.workdir)
        os.makedirs(self.workdir)
        wine_session.copy_prefix(self.config.template, self.prefix)
        with open(self.config.demo, "rb") as demo:
            demo_bytes = demo.read()
        files = {**FILES, DEMO: demo_bytes, DEMO_JAPANESE: demo_bytes,
                 DEMO_IN_JAPANESE_FOLDER: demo_bytes}
        for name, content in files.items():
            path = self.unix_path(name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(content)
        self.session.__enter__()
        try:
            if not self.with_device:
                self._remove_audio_driver()
        except BaseException:
            self.session.close()
            raise
        return self

    def _remove_audio_driver(self):
        # Wine also finds the machine's own sound cards, whatever ALSA's default says; with no
        # audio driver at all the run has no device on any machine.
        code, output = self.session.run(
            ["reg", "add", "HKCU\\Software\\Wine\\Drivers", "/v", "Audio", "/d", "", "/f"],
            seconds=60)
        if code != 0:
            raise ScenarioFailed(f"could not take the audio driver away: {output}")

    def __exit__(self, kind, value, trace):
        try:
            self.session.close()
        except wine_session.SessionError as error:
            if kind is None:
                raise ScenarioFailed(str(error)) from error
        if kind is None:
            shutil.rmtree(self.prefix, ignore_errors=True)
        return False

    def unix_path(self, dos_path):
        """Where a file of drive C: lies on this machine."""
        assert dos_path.startswith("C:\\")
        return os.path.join(self.prefix, "drive_c", *dos_path[3:].split("\\"))

    # --- the player ----------------------------------------------------------------------

    def launch(self, *arguments):
        self.player = self.session.start([self.config.zantor, *arguments], "zantor")
        return self.wait_main_window()

    def wait_exit(self, seconds=20):
        """The player's exit code, once it has ended."""
        try:
            return self.player.wait(seconds)
        except subprocess.TimeoutExpired:
            seen = self.drive("seen", check=False)
            raise ScenarioFailed(f"zantor.exe still runs {seconds} s after it was asked to "
                                 f"end\n{seen}") from None

    def expect_exit_code_0(self):
        code = self.wait_exit()
        if code != 0:
            raise ScenarioFailed(f"zantor.exe ended with exit code {code}, 0 expected")

    # --- the driver ----------------------------------------------------------------------

    def drive(self, *arguments, check=True):
        """Runs one driver step; returns its output, or raises with it when the step failed."""
        code, output = self.session.run([self.config.driver, *map(str, arguments)],
                                        seconds=STEP_MS / 1000 + 20)
        print(f"[{time.monotonic() - self.started:6.2f} s] {' '.join(map(str, arguments))}"
              f" -> {code}; capture {self.captured()}", flush=True)
        if check and code != 0:
            raise ScenarioFailed(f"driver step {' '.join(map(str, arguments))} failed "
                                 f"(exit {code}):\n{output}"
                                 f"capture so far: {capture.duration(self.captured())}; "
                                 f"zantor.exe {self.player_state()}")
        return output

    def player_state(self):
        if self.player is None:
            return "not started"
        code = self.player.poll()
        return "running" if code is None else f"ended with exit code {code}"

    @staticmethod
    def fields(output):
        found = {}
        for line in output.splitlines():
            key, sep, value = line.partition("=")
            if sep and key.isidentifier():
                found.setdefault(key, value)
        return found

    def wait_main_window(self):
        found = self.fields(self.drive("main-window", STEP_MS))
        return tuple(int(v) for v in found["rect"].split(","))

    def expect_title(self, title):
        self.drive("expect-title", title, STEP_MS)

    def command(self, number):
        self.drive("command", number)

    def dialog(self, title):
        """Waits for a dialog or message box; returns its message text (or None) and output."""
        output = self.drive("dialog", title, STEP_MS)
        return self.fields(output).get("text"), output

    def sync(self):
        """Returns once the player's thread has answered a sent message: it has come back to
        its message loop, or into the modal loop of a box, from everything posted before."""
        self.drive("sync", STEP_MS)

    def expect_no_dialog(self, title):
        """Checks, once the player has handled what was posted before, that no dialog or
        message box with this title exists, shown or not yet shown."""
        self.sync()
        self.drive("no-dialog", title)

    def press(self, title, button):
        self.drive("press", title, button, STEP_MS)

    def close_dialog(self, title):
        self.drive("close-dialog", title, STEP_MS)

    def expect_gone(self, title):
        self.drive("gone", title, STEP_MS)

    def expect_texts_fit(self, title, points, face):
        """Checks that every static text of the dialog fits its control in the dialog's font."""
        self.drive("text-fits", title, points, face, STEP_MS)

    def hold(self, dos_path):
        """Keeps a file open without sharing, until the returned process's input is closed."""
        holder = self.session.start([self.config.driver, "hold", dos_path], "holder",
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        ready = select.select([holder.stdout], [], [], STEP_MS / 1000)[0]
        line = holder.stdout.readline().decode().strip() if ready else "(nothing within bound)"
        if line != "held":
            raise ScenarioFailed(f"the driver could not hold {dos_path}: {line}")
        return holder

    def pick(self, path):
        """Types `path` into the open-file dialog that is open or opening, and presses Open."""
        self.drive("choose", OPEN_DIALOG_TITLE, path, STEP_MS)

    def choose(self, path):
        """Play: opens the open-file dialog and chooses `path` in it as a user types it."""
        self.command(PLAY)
        self.pick(path)

    # --- sound ---------------------------------------------------------------------------

    def captured(self):
        return capture.captured_count(self.capture_path)

    def wait_captured(self, count, seconds=60):
        """Waits until the device has been given at least `count` samples."""
        deadline = time.monotonic() + seconds
        while self.captured() < count:
            if time.monotonic() > deadline:
                seen = self.drive("seen", check=False)
                raise ScenarioFailed(f"the capture reached only {capture.duration(self.captured())}"
                                     f" of {capture.duration(count)} within {seconds} s\n{seen}")
            time.sleep(0.05)

    def samples(self):
        return capture.read_samples(self.capture_path)

    def reference(self, dos_path, count):
        """The render of a module of the prefix, `count` samples long."""
        if len(self._renders.get(dos_path, ())) < count:
            self._renders[dos_path] = capture.render(self.config.fc14, self.unix_path(dos_path),
                                                     count)
        return self._renders[dos_path][:count]

    def check_sound(self, tunes):
        """Checks the capture against the renders: `tunes` lists (module, capture position
        its samples must reach, position by which its sound must have ended or None), in the
        order in which they were played."""
        samples = self.samples()
        references = [(name, self.reference(name, len(samples)), at_least, at_most)
                      for name, at_least, at_most in tunes]
        try:
            return capture.check_tunes(samples, references)
        except capture.SoundMismatch as mismatch:
            raise ScenarioFailed(f"captured sound: {mismatch}") from None

    # --- settings and pictures -----------------------------------------------------------

    def settings_path(self):
        """Where the settings file zantor.ini of the prefix's Windows directory lies."""
        return os.path.join(self.prefix, "drive_c", "windows", "zantor.ini")

    def settings_bytes(self):
        """The settings file's bytes, or None."""
        path = self.settings_path()
        if not os.path.exists(path):
            return None
        with open(path, "rb") as ini:
            return ini.read()

    def settings(self):
        """zantor.ini read as an INI file, or None: UTF-16LE after its byte-order mark, else
        in the ANSI code page, read as Latin-1."""
        content = self.settings_bytes()
        if content is None:
            return None
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        if content.startswith(UTF16_BOM):
            parser.read_string(content[len(UTF16_BOM):].decode("utf-16-le"))
        else:
            parser.read_string(content.decode("latin-1"))
        return parser

    def remembered_directory(self):
        parser = self.settings()
        if parser is None:
            return None
        return parser.get("FC14TUNES", "DIRECTORY", fallback=None)

    def screenshot(self, name, *rects):
        """Saves the screen around the given window rectangles as PNG in the test output."""
        margin = 6
        box = (min(r[0] for r in rects) - margin, min(r[1] for r in rects) - margin,
               max(r[2] for r in rects) + margin, max(r[3] for r in rects) + margin)
        os.makedirs(self.config.out, exist_ok=True)
        path = os.path.join(self.config.out, name + ".png")
        colours = screenshot.save_png(self.session.display, path, box)
        if colours < 3:
            raise ScenarioFailed(f"{path} shows {colours} colour(s) only: no window in it")
        return path
