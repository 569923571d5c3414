"""The end-to-end scenarios: zantor.exe under Wine, driven as a user drives it, with the sound
it sends to the device checked sample for sample against `fc14 render`; and fc14.exe's batches
against the native fc14's single renders.

    PYTHONPATH=tests/common scenarios.py --zantor EXE --driver EXE --fc14 TOOL --work DIR --out DIR NAME

NAME is `prefix` (boot the template prefix that every scenario copies) or a scenario's name.
Exit status 0 when it passed, 1 when it failed, with what was seen."""

import argparse
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import capture
import fc14_modules
import wine_session
import xdnd_source
from player_run import (ABOUT, DEMO, DEMO_IN_JAPANESE_FOLDER, DEMO_JAPANESE, EMPTY_FILE,
                        ERROR_TITLE, IDCANCEL, IDLE_TITLE, IDOK, JAPANESE_FOLDER, LOCKED_FILE,
                        NOT_A_MODULE, OPEN_DIALOG_TITLE, PLAY, QUIT, STOP, TUNE_A, TUNE_B,
                        UTF16_BOM, VK_ESCAPE, VK_RETURN, PlayerRun, ScenarioFailed)

TITLE_A = "Playing:longer t"  # "Playing:" and the first 8 characters of "longer tune name"
TITLE_B = "Playing:SUNRISE"
TITLE_DEMO = "Playing:demo"
TITLE_JAPANESE = "Playing:日本の曲"
# The About box's font, as its template names it.
ABOUT_FONT = (10, "Arial")
# More than the ring holds: a capture this much longer than at some moment proves that buffers
# handed back after that moment were rendered and queued again. A player that queued none would
# leave the device silent for the four buffers beyond the ring, far longer than a starved device
# plays, which the comparison allows.
BEYOND_RING = (capture.RING_BUFFERS + 4) * capture.BUFFER_SAMPLES
TWO_SECONDS = 2 * capture.RATE


def expect(condition, message):
    if not condition:
        raise ScenarioFailed(message)


def expect_equal(seen, wanted, what):
    expect(seen == wanted, f"{what}: {wanted!r} expected, {seen!r} seen")


def stop_and_settle(run):
    """Stop; returns how many samples the device had been given just before, and just after
    the idle title showed that the stream was stopped."""
    before = run.captured()
    run.command(STOP)
    run.expect_title(IDLE_TITLE)
    return before, run.captured()


# --- 1 ---------------------------------------------------------------------------------------

def scenario_start(config):
    """The idle window, a command-line file ignored; Quit and the close button end with 0."""
    with PlayerRun(config, "start") as run:
        run.launch(TUNE_A)
        # Once the player has answered a sent message its start-up is over: the title shows
        # that it did not start the file, and the capture that it sent no sound.
        run.sync()
        run.expect_title(IDLE_TITLE)
        expect_equal(run.captured(), 0, "samples sent to the device after start-up")
        run.command(QUIT)
        run.expect_exit_code_0()

        run.launch()
        run.expect_title(IDLE_TITLE)
        run.drive("close")
        run.expect_exit_code_0()


# --- 2 ---------------------------------------------------------------------------------------

def scenario_play(config):
    """Play the demo module through the real open-file dialog, Cancel while it plays, Stop;
    the sound sample for sample."""
    with PlayerRun(config, "play") as run:
        run.launch()
        run.command(PLAY)
        _, controls = run.dialog(OPEN_DIALOG_TITLE)
        expect("FC 1.4 Music (*.FC4)" in controls,
               f"the dialog does not offer the filter \"FC 1.4 Music (*.FC4)\":\n{controls}")
        run.pick(DEMO)
        run.expect_title(TITLE_DEMO)

        # A second dialog, left open until the ring has been refilled from within it, then
        # cancelled: the tune plays on, under its title.
        run.command(PLAY)
        run.dialog(OPEN_DIALOG_TITLE)
        run.wait_captured(run.captured() + BEYOND_RING)
        run.press(OPEN_DIALOG_TITLE, IDCANCEL)
        run.expect_title(TITLE_DEMO)
        run.wait_captured(max(run.captured() + capture.BUFFER_SAMPLES, TWO_SECONDS))

        played, stopped = stop_and_settle(run)
        run.check_sound([(DEMO, played, stopped)])
        expect(played >= TWO_SECONDS, f"only {capture.duration(played)} captured")
        print(f"compared {capture.duration(run.captured())} with the render: equal")
        run.command(QUIT)
        run.expect_exit_code_0()


# --- 3 ---------------------------------------------------------------------------------------

def scenario_settings(config):
    """The chosen file's directory is remembered in zantor.ini; the next dialog opens there."""
    with PlayerRun(config, "settings") as run:
        expect_equal(run.settings(), None, "zantor.ini before the first choice")
        run.launch()
        run.choose(TUNE_B)
        run.expect_title(TITLE_B)
        expect_equal(run.remembered_directory(), "C:\\mods\\",
                     "DIRECTORY in section FC14TUNES of zantor.ini")

        # The next dialog shows that folder, and a bare file name is found in it.
        run.command(PLAY)
        _, output = run.dialog(OPEN_DIALOG_TITLE)
        expect_equal(run.fields(output).get("folder"), "mods", "the folder the dialog shows")
        run.pick("longer tune name.fc4")
        run.expect_title(TITLE_A)

        # A cancelled dialog leaves the settings file as it was.
        before = run.settings_bytes()
        run.command(PLAY)
        run.press(OPEN_DIALOG_TITLE, IDCANCEL)
        run.expect_title(TITLE_A)
        expect_equal(run.settings_bytes(), before, "zantor.ini after a cancelled dialog")
        run.command(QUIT)
        run.expect_exit_code_0()


# --- 4 ---------------------------------------------------------------------------------------

def play_a_while(run):
    """Plays tune A until the device has had one more buffer of it; returns the sample count."""
    run.choose(TUNE_A)
    run.expect_title(TITLE_A)
    run.wait_captured(run.captured() + capture.BUFFER_SAMPLES)
    return run.captured()


def scenario_not_a_module(config):
    """A file that is not a module: the error box, then idle; an empty or unreadable file: no
    box, idle. Each of them stops the tune that played."""
    with PlayerRun(config, "not_a_module") as run:
        run.launch()
        played = play_a_while(run)
        run.choose(NOT_A_MODULE)
        text, _ = run.dialog(ERROR_TITLE)
        expect_equal(text, "Not a FuturComposer 1.4 Module", "the error box's text")
        tunes = [(TUNE_A, played, run.captured())]  # the box shows once the tune is stopped
        run.expect_title(IDLE_TITLE)
        run.press(ERROR_TITLE, IDOK)
        run.expect_title(IDLE_TITLE)
        expect_equal(run.remembered_directory(), "C:\\junk\\",
                     "the remembered directory after choosing a rejected file")

        for unreadable in (EMPTY_FILE, LOCKED_FILE):
            played = play_a_while(run)
            holder = run.hold(unreadable) if unreadable == LOCKED_FILE else None
            run.choose(unreadable)
            run.expect_no_dialog(ERROR_TITLE)
            tunes.append((TUNE_A, played, run.captured()))
            run.expect_title(IDLE_TITLE)
            if holder:
                holder.stdin.close()
                holder.wait(20)
        run.check_sound(tunes)
        run.command(QUIT)
        run.expect_exit_code_0()


# --- 5 ---------------------------------------------------------------------------------------

def scenario_switch(config):
    """Module A, then module B: after the switch the capture is B's render from its start."""
    with PlayerRun(config, "switch") as run:
        run.launch()
        run.choose(TUNE_A)
        run.expect_title(TITLE_A)
        run.wait_captured(TWO_SECONDS)
        run.command(PLAY)
        run.dialog(OPEN_DIALOG_TITLE)
        a_played = run.captured()
        run.pick(TUNE_B)
        run.expect_title(TITLE_B)
        b_started = run.captured()
        run.wait_captured(b_started + TWO_SECONDS)
        played, stopped = stop_and_settle(run)
        starts = run.check_sound([(TUNE_A, a_played, b_started), (TUNE_B, played, stopped)])
        print(f"tune B begins at capture sample {starts[1]}; "
              f"{capture.duration(played - starts[1])} of it equal its render")
        run.command(QUIT)
        run.expect_exit_code_0()


# --- 6 ---------------------------------------------------------------------------------------

def about_box_texts(output):
    for text in ("(Read ZANTOR.DOC for more infos)", "Version 1.0 (Jan 1997)", "\"OK\""):
        expect(text in output, f"the About box lacks {text}:\n{output}")


def scenario_about(config):
    """The About box: playback goes on while it is shown, Escape leaves it open, OK and the
    close button close it."""
    with PlayerRun(config, "about") as run:
        run.launch()
        run.choose(TUNE_A)
        run.expect_title(TITLE_A)
        run.command(ABOUT)
        _, output = run.dialog("")
        about_box_texts(output)
        run.expect_texts_fit("", *ABOUT_FONT)
        run.wait_captured(run.captured() + BEYOND_RING)
        run.expect_title(TITLE_A)

        # Escape, then Stop: both wait in the same queue, so once the title is idle the box
        # has had its Escape, and it must still be open.
        run.drive("post-key", "", IDOK, VK_ESCAPE)
        played, stopped = stop_and_settle(run)
        run.dialog("")
        # Keys posted the same way do reach the box: Return chooses its OK button.
        run.drive("post-key", "", IDOK, VK_RETURN)
        run.expect_gone("")
        run.check_sound([(TUNE_A, played, stopped)])

        run.command(ABOUT)
        run.press("", IDOK)
        run.command(ABOUT)
        run.close_dialog("")
        run.command(QUIT)
        run.expect_exit_code_0()


# --- 7 ---------------------------------------------------------------------------------------

def scenario_no_device(config):
    """No usable audio device: the window, then the start-up box; OK ends with exit code 0."""
    with PlayerRun(config, "no_device", with_device=False) as run:
        run.launch()
        text, _ = run.dialog(ERROR_TITLE)
        expect_equal(text, "WaveOut Device Already in Use.", "the start-up box's text")
        run.wait_main_window()  # shown before the box, and still shown
        run.press(ERROR_TITLE, IDOK)
        run.expect_exit_code_0()


# --- 8 ---------------------------------------------------------------------------------------

def drop(run, rect, *dos_paths):
    centre_x, centre_y = (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2
    try:
        xdnd_source.drop_files(run.session.display, centre_x, centre_y,
                               [run.unix_path(p) for p in dos_paths])
    except xdnd_source.DropFailed as failed:
        raise ScenarioFailed(f"X11 drop at {centre_x},{centre_y}: {failed}\n"
                             + run.drive("seen", check=False)) from None


def scenario_drop(config):
    """A real X11 drag and drop plays the dropped file; a drop of two plays the first."""
    with PlayerRun(config, "drop") as run:
        rect = run.launch()
        drop(run, rect, TUNE_A)
        run.expect_title(TITLE_A)
        run.wait_captured(TWO_SECONDS)
        a_played = run.captured()
        drop(run, rect, TUNE_B, TUNE_A)
        run.expect_title(TITLE_B)
        b_started = run.captured()
        run.wait_captured(b_started + TWO_SECONDS)
        played, stopped = stop_and_settle(run)
        run.check_sound([(TUNE_A, a_played, b_started), (TUNE_B, played, stopped)])
        expect_equal(run.settings(), None, "zantor.ini after drops only")
        run.command(QUIT)
        run.expect_exit_code_0()


# --- 9 ---------------------------------------------------------------------------------------

# The settings file as an earlier version wrote it: in the ANSI code page, with a section the
# program does not write.
ANSI_SETTINGS = "[FC14TUNES]\r\nDIRECTORY=C:\\junk\\\r\n[ÄLTER]\r\nSCHLÜSSEL=Grüße\r\n"


def scenario_japanese_name(config):
    """A module whose name lies outside the ANSI code page plays when it is dropped and when it
    is chosen in the dialog, under its own name in the title; a folder with such a name is
    remembered across a restart. The settings file of an earlier version, in the ANSI code
    page, is read, and is Unicode with all it held once the program writes to it."""
    with PlayerRun(config, "japanese_name") as run:
        with open(run.settings_path(), "wb") as ini:
            ini.write(ANSI_SETTINGS.encode("cp1252"))
        rect = run.launch()
        run.command(PLAY)
        _, output = run.dialog(OPEN_DIALOG_TITLE)
        expect_equal(run.fields(output).get("folder"), "junk",
                     "the folder the dialog shows from the earlier version's settings")
        run.press(OPEN_DIALOG_TITLE, IDCANCEL)
        run.expect_title(IDLE_TITLE)
        drop(run, rect, DEMO_JAPANESE)
        run.expect_title(TITLE_JAPANESE)
        run.wait_captured(TWO_SECONDS)
        dropped = stop_and_settle(run)

        run.choose(DEMO_JAPANESE)
        run.expect_title(TITLE_JAPANESE)
        run.wait_captured(run.captured() + TWO_SECONDS)
        chosen = stop_and_settle(run)
        run.check_sound([(DEMO_JAPANESE, *dropped), (DEMO_JAPANESE, *chosen)])
        expect_equal(run.remembered_directory(), "C:\\mods\\",
                     "DIRECTORY in section FC14TUNES of zantor.ini")
        expect(run.settings_bytes().startswith(UTF16_BOM),
               f"zantor.ini is not UTF-16LE after a write: {run.settings_bytes()[:40]!r}")
        expect_equal(run.settings().get("ÄLTER", "SCHLÜSSEL", fallback=None), "Grüße",
                     "the earlier version's other section, after the conversion")

        run.choose(DEMO_IN_JAPANESE_FOLDER)
        run.expect_title(TITLE_JAPANESE)
        expect_equal(run.remembered_directory(), JAPANESE_FOLDER,
                     "DIRECTORY in section FC14TUNES of zantor.ini")
        run.command(QUIT)
        run.expect_exit_code_0()

        # The next run's dialog opens in that folder, and a bare name is found there.
        run.launch()
        run.command(PLAY)
        _, output = run.dialog(OPEN_DIALOG_TITLE)
        expect_equal(run.fields(output).get("folder"), "音楽",
                     "the folder the dialog shows after a restart")
        run.pick("日本の曲.FC4")
        run.expect_title(TITLE_JAPANESE)
        run.command(QUIT)
        run.expect_exit_code_0()


# --- 10 --------------------------------------------------------------------------------------

def scenario_screenshots(config):
    """Pictures of the window idle, playing, and with the About box open."""
    with PlayerRun(config, "screenshots") as run:
        rect = run.launch()
        saved = [run.screenshot("zantor-idle", rect)]
        run.choose(TUNE_A)
        run.expect_title(TITLE_A)
        saved.append(run.screenshot("zantor-playing", rect))
        run.command(ABOUT)
        _, output = run.dialog("")
        about = tuple(int(v) for v in run.fields(output)["rect"].split(","))
        saved.append(run.screenshot("zantor-about", rect, about))
        run.press("", IDOK)
        run.command(QUIT)
        run.expect_exit_code_0()
        for path in saved:
            print(f"saved {path}")


# --- 11 --------------------------------------------------------------------------------------

def expect_render_of(config, run, written, dos_module):
    """Checks that the file fc14.exe wrote is what fc14 writes for the module alone."""
    expect(os.path.isfile(written), f"fc14.exe wrote no {written}")
    with tempfile.TemporaryDirectory() as folder:
        single = os.path.join(folder, "single.wav")
        subprocess.run([config.fc14, "render", run.unix_path(dos_module), "-o", single,
                        "--seconds", "2"], check=True, stderr=subprocess.DEVNULL)
        with open(written, "rb") as batch, open(single, "rb") as alone:
            expect(batch.read() == alone.read(),
                   f"{written} is not fc14's render of {dos_module}")


def fc14_exe(config):
    return os.path.join(os.path.dirname(config.zantor), "fc14.exe")


def scenario_fc14_batch(config):
    """fc14.exe renders a folder on several threads, each file as fc14 renders it alone, skips
    the file in it that is no module, and lists every file with its SHA-256. It offers the
    formats its build writes, WAV and raw samples, and refuses the others it knows by name."""
    with open(config.demo, "rb") as demo:
        lib = {"a.fc4": fc14_modules.tune_a(), "disk 2\\b.FC4": fc14_modules.tune_b(),
               "demo.fc4": demo.read(), "notes.txt": fc14_modules.NOT_A_MODULE}
    with PlayerRun(config, "fc14_batch") as run:
        for name, content in lib.items():
            path = run.unix_path("C:\\batch\\lib\\" + name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(content)
        code, output = run.session.run(
            [fc14_exe(config), "render", "C:\\batch\\lib", "--recursive", "-d", "C:\\batch\\out",
             "-j", "4", "--seconds", "2"], seconds=120)
        expect_equal(code, 0, f"exit code of fc14.exe render -d ({output})")
        for name in ("a.fc4", "disk 2\\b.FC4", "demo.fc4"):
            written = run.unix_path("C:\\batch\\out\\" + os.path.splitext(name)[0] + ".wav")
            expect_render_of(config, run, written, "C:\\batch\\lib\\" + name)
        expect(not os.path.exists(run.unix_path("C:\\batch\\out\\notes.wav")),
               "fc14.exe rendered the file that is no module")

        code, output = run.session.run(
            [fc14_exe(config), "info", "--json", "C:\\batch\\lib", "--recursive", "-j", "4"],
            seconds=120)
        expect_equal(code, 0, "exit code of fc14.exe info --json over a folder")
        entries = {entry["file"].split("\\lib\\", 1)[1]: entry for entry in json.loads(output)}
        expect_equal(sorted(entries), sorted(lib), "the files info --json lists")
        for name, content in lib.items():
            expect_equal(entries[name].get("sha256"), hashlib.sha256(content).hexdigest(),
                         f"SHA-256 of {name}")
        expect("error" in entries["notes.txt"], "info --json gives no error for notes.txt")

        code, output = run.session.run([fc14_exe(config), "render", "--help"], seconds=60)
        expect_equal(code, 0, "exit code of fc14.exe render --help")
        expect("[--format wav|raw | --raw]" in output,
               f"fc14.exe render --help offers other formats than WAV and raw:\n{output}")
        for name in ("tune.flac", "tune.ogg"):
            code, output = run.session.run(
                [fc14_exe(config), "render", "C:\\batch\\lib\\a.fc4", "-o", "C:\\batch\\" + name],
                seconds=60)
            expect_equal(code, 1, f"exit code of fc14.exe render -o {name}")
            expect(not os.path.exists(run.unix_path("C:\\batch\\" + name)),
                   f"fc14.exe wrote {name}, which its build cannot write")


# A collection whose file and folder names no ANSI code page of a Western Windows holds.
JAPANESE_LIBRARY = {"C:\\曲集\\日本の曲.fc4": "demo", "C:\\曲集\\二枚目\\ひかり.FC4": "tune_b"}


def scenario_fc14_japanese_names(config):
    """fc14.exe reads and writes files and folders whose names lie outside the ANSI code page,
    alone and in a batch, each render as fc14 renders the module, and prints the names as
    UTF-8."""
    with open(config.demo, "rb") as demo:
        contents = {"demo": demo.read(), "tune_b": fc14_modules.tune_b()}
    with PlayerRun(config, "fc14_japanese_names") as run:
        for name, content in JAPANESE_LIBRARY.items():
            path = run.unix_path(name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(contents[content])
        os.makedirs(run.unix_path("C:\\単体"))
        module = "C:\\曲集\\日本の曲.fc4"
        code, output = run.session.run(
            [fc14_exe(config), "render", module, "-o", "C:\\単体\\日本の曲.wav", "--seconds",
             "2"], seconds=60)
        expect_equal(code, 0, f"exit code of fc14.exe render -o ({output})")
        expect_render_of(config, run, run.unix_path("C:\\単体\\日本の曲.wav"), module)

        code, output = run.session.run([fc14_exe(config), "info", module], seconds=60)
        expect_equal(code, 0, f"exit code of fc14.exe info ({output})")
        expect(f"file: {module} " in output, f"fc14.exe info does not name {module}:\n{output}")

        code, output = run.session.run(
            [fc14_exe(config), "render", "C:\\曲集", "--recursive", "-d", "C:\\出力", "-j", "2",
             "--seconds", "2"], seconds=120)
        expect_equal(code, 0, f"exit code of fc14.exe render -d ({output})")
        for name in JAPANESE_LIBRARY:
            relative = os.path.splitext(name[len("C:\\曲集\\"):])[0] + ".wav"
            expect_render_of(config, run, run.unix_path("C:\\出力\\" + relative), name)

        code, output = run.session.run(
            [fc14_exe(config), "info", "--json", "C:\\曲集", "--recursive"], seconds=60)
        expect_equal(code, 0, "exit code of fc14.exe info --json over the folder")
        digests = {entry["file"]: entry.get("sha256") for entry in json.loads(output)}
        expect_equal(digests, {name: hashlib.sha256(contents[content]).hexdigest()
                               for name, content in JAPANESE_LIBRARY.items()},
                     "the files and SHA-256 that info --json lists")


def scenario_library_open_file(config):
    """zantor_open_file in a Windows program opens a module whose name lies outside the ANSI code
    page by its UTF-8 path, as its bytes play, and cannot read a missing file or a path that is
    no UTF-8."""
    module = "C:\\曲集\\日本の曲.fc4"
    with PlayerRun(config, "library_open_file") as run:
        path = run.unix_path(module)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(config.demo, path)
        code, output = run.session.run([config.open_file, module], seconds=60)
        expect_equal(code, 0, f"exit code of zantor-open-file.exe ({output})")
        expect(f"zantor_open_file: {module} plays as its bytes do" in output,
               f"zantor-open-file.exe says:\n{output}")


def settled_listing(folder, expected):
    """The names in `folder`, sorted, once they are `expected` or as they stand after 30 s. A
    temporary file of fc14.exe goes once the program has ended, when the wineserver closes the
    program's last handle to it: on a busy machine a moment after the exit code is known."""
    deadline = time.monotonic() + 30
    while sorted(os.listdir(folder)) != expected and time.monotonic() < deadline:
        time.sleep(0.05)
    return sorted(os.listdir(folder))


def interrupt_while_writing(child, folder, earlier_files):
    """Sends Ctrl-C (as Wine delivers a terminal's SIGINT) to fc14.exe once a file in `folder`
    other than `earlier_files` holds a good part of a render, and gives its exit code."""
    deadline = time.monotonic() + 60
    while not (os.path.isdir(folder) and
               [entry for entry in os.scandir(folder)
                if entry.name not in earlier_files and entry.stat().st_size > 1 << 20]):
        expect(child.poll() is None, f"fc14.exe ended with {child.poll()} before Ctrl-C")
        expect(time.monotonic() < deadline, "fc14.exe wrote no temporary file within 60 s")
        time.sleep(0.05)
    os.kill(child.pid, signal.SIGINT)
    try:
        return child.wait(30)
    except subprocess.TimeoutExpired:
        raise ScenarioFailed("fc14.exe still runs 30 s after Ctrl-C") from None


def scenario_fc14_ctrl_c(config):
    """Ctrl-C during a long render of fc14.exe, as Wine delivers a terminal's SIGINT: the
    program ends with 130, its temporary file is gone and the earlier output is as it was."""
    with PlayerRun(config, "fc14_ctrl_c") as run:
        folder = run.unix_path("C:\\out")
        os.makedirs(folder)
        earlier = b"the earlier output"
        with open(os.path.join(folder, "long.wav"), "wb") as out:
            out.write(earlier)
        child = run.session.start([fc14_exe(config), "render", DEMO, "-o", "C:\\out\\long.wav",
                                   "--seconds", "36000"], "fc14")
        # Interrupted once the temporary file has taken a good part of the render.
        code = interrupt_while_writing(child, folder, ["long.wav"])
        expect_equal(code, 130, "exit code of fc14.exe after Ctrl-C")
        expect_equal(settled_listing(folder, ["long.wav"]), ["long.wav"],
                     "the output folder after Ctrl-C")
        with open(os.path.join(folder, "long.wav"), "rb") as out:
            expect(out.read() == earlier, "Ctrl-C changed the earlier output")


def scenario_fc14_batch_ctrl_c(config):
    """Ctrl-C during a batch of fc14.exe: it ends with 130, leaves nothing of the file being
    written, and says how far it came."""
    with PlayerRun(config, "fc14_batch_ctrl_c") as run:
        batch = run.unix_path("C:\\batch")
        os.makedirs(batch)
        for number in range(3):
            shutil.copy(config.demo, os.path.join(batch, f"tune{number}.fc4"))
        folder = run.unix_path("C:\\batch\\out")
        child = run.session.start(
            [fc14_exe(config), "render", "C:\\batch\\tune0.fc4", "C:\\batch\\tune1.fc4",
             "C:\\batch\\tune2.fc4", "-d", "C:\\batch\\out", "-j", "1", "--seconds", "36000"],
            "fc14")
        code = interrupt_while_writing(child, folder, [])
        expect_equal(code, 130, "exit code of fc14.exe after Ctrl-C in a batch")
        expect_equal(settled_listing(folder, []), [], "the output folder after Ctrl-C")
        with open(run.session.log_path("fc14"), errors="replace") as log:
            said = log.read()
        expect("fc14: stopped: 0 written, 2 not started\n" in said,
               f"fc14.exe did not say how far the batch came:\n{said}")


SCENARIOS = {
    "start": scenario_start,
    "play": scenario_play,
    "settings": scenario_settings,
    "not_a_module": scenario_not_a_module,
    "switch": scenario_switch,
    "about": scenario_about,
    "no_device": scenario_no_device,
    "drop": scenario_drop,
    "japanese_name": scenario_japanese_name,
    "screenshots": scenario_screenshots,
    "fc14_batch": scenario_fc14_batch,
    "fc14_japanese_names": scenario_fc14_japanese_names,
    "library_open_file": scenario_library_open_file,
    "fc14_ctrl_c": scenario_fc14_ctrl_c,
    "fc14_batch_ctrl_c": scenario_fc14_batch_ctrl_c,
}


def boot_template(config):
    """Boots the prefix that every scenario copies, with the settings the suite relies on."""
    workdir = os.path.join(config.work, "template")
    if os.path.exists(config.template):
        shutil.rmtree(config.template)
    os.makedirs(config.template)
    registry = os.path.join(config.work, "suite.reg")
    with open(registry, "w") as reg:
        reg.write(SUITE_REGISTRY)
    with wine_session.WineSession(workdir, config.template,
                                  wine_session.ASOUNDRC_WITHOUT_DEVICE) as session:
        code, _ = session.run(["wineboot", "-i"], seconds=240)
        expect_equal(code, 0, "exit code of wineboot -i")
        code, output = session.run(["reg", "import", registry], seconds=60)
        expect(code == 0, f"reg import of the suite's settings failed: {output}")


# Sound through ALSA alone (the run's configuration decides the device), the window frame drawn
# by Wine itself (the display has no window manager; screenshots show the title bar), and no
# crash dialog that would keep a crashed program from ending.
SUITE_REGISTRY = """REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]
"Audio"="alsa"

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Decorated"="N"
"Managed"="N"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zantor", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--fc14", required=True)
    parser.add_argument("--open-file", required=True,
                        help="zantor-open-file.exe, the library's file calls in a program")
    parser.add_argument("--demo", required=True, help="the demo module")
    parser.add_argument("--work", required=True, help="folder for the runs' prefixes and logs")
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    parser.add_argument("name", choices=["prefix", *SCENARIOS])
    config = parser.parse_args()
    config.work = os.path.abspath(config.work)
    config.out = os.path.abspath(config.out)
    config.template = os.path.join(config.work, "template", "prefix")
    start = time.monotonic()
    try:
        if config.name == "prefix":
            boot_template(config)
        else:
            SCENARIOS[config.name](config)
    except (ScenarioFailed, wine_session.SessionError) as failure:
        print(f"FAILED {config.name} after {time.monotonic() - start:.1f} s: {failure}")
        return 1
    except FileNotFoundError as missing:
        print(f"FAILED {config.name}: {missing.filename} is not there; scripts/install-deps.sh "
              "installs what the suite needs")
        return 1
    except Exception:
        traceback.print_exc()
        print(f"FAILED {config.name}: an error in the harness")
        return 1
    print(f"passed {config.name} in {time.monotonic() - start:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
