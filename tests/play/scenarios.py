"""The scenarios of fc14 play: the real program in a real pseudo-terminal (a tmux pane) or with
its output piped, its sound taken by SDL's disk driver at real-time pace and compared sample
for sample with fc14 render of the same files and options. Each scenario proves one behaviour;
CTest runs each as its own test:

  PYTHONPATH=tests/common scenarios.py --fc14 FC14 --demo DEMO --seeds DIR --work DIR SCENARIO"""

import argparse
import array
import dataclasses
import os
import re
import signal
import subprocess
import sys
import time

import pattern_screen
import status_block
import streams
from play_run import (DEVICE_BUFFER, FG_LINE, PANE_SHELL, PLAIN_SHELL, Failure, TerminalRun,
                      run_piped, start_piped)
from streams import Piece
from terminal import PROMPT, TerminalFailure


@dataclasses.dataclass
class Setting:
    fc14: str
    demo: str
    seeds: str
    work: str

    def seed(self, name):
        return os.path.join(self.seeds, name)

    def render(self, module, *options):
        return streams.render(self.fc14, module, list(options))

    def render_error(self, module):
        """The line fc14 render gives for a file it cannot use."""
        done = subprocess.run([self.fc14, "render", module, "-o", "-", "--raw"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        return done.stderr.decode(errors="replace").strip()


def expect(condition, message, run=None):
    if not condition:
        raise Failure(message + (f"\n{run.report()}" if run else ""))


def check_sound(capture, pieces, to_end):
    try:
        return streams.match(streams.read_samples(capture), pieces, to_end)
    except streams.SoundMismatch as mismatch:
        raise Failure(f"the sound is not what was asked for: {mismatch}") from None


def check_joined(capture, pieces):
    """The capture is the renders of `pieces` (name, samples) end to end, from its first
    sample on; returns where each begins."""
    try:
        return streams.joined(streams.read_samples(capture), pieces)
    except streams.SoundMismatch as mismatch:
        raise Failure(f"the tunes are not joined end to end: {mismatch}") from None


def scaled(samples, percent):
    """What the device gets at a volume: each sample times percent / 100, toward zero."""
    return array_of(int(value * percent / 100) for value in samples)


def array_of(values):
    return array.array("h", values)


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def copy_module(source, path):
    with open(source, "rb") as module:
        write_file(path, module.read())


def at_second(name, index, second):
    """A condition on the block: file `name`, number `index`, heard up to `second`."""
    return lambda block: (block.name, block.index) == (name, index) and block.elapsed >= second


def display(setting):
    """Plays to the end in a terminal: the status block, redrawn in place while the sound goes
    on, then left on screen with the terminal as it was."""
    options = ["--seconds", "3"]
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, *options]) as run:
        first = run.wait_block("the file line", lambda block: True)
        expect((first.name, first.index, first.count) == ("demo.fc4", 1, 1),
               f"the file line names {first.name} ({first.index} of {first.count})", run)
        expect(first.sound == "exact 22050 Hz mono", f"the file line says {first.sound!r}", run)
        expect(first.keys == status_block.KEY_LINE, f"the key line is {first.keys!r}", run)
        run.wait_for("the cursor hidden while playing", lambda: not run.terminal.cursor_visible())
        expect(run.raw_keys(), "keys are not read raw and without echo while playing", run)

        heard = []
        bars = set()

        def watch():
            found = status_block.blocks(run.terminal.lines())
            expect(len(found) <= 1, "more than one status block: it is not redrawn in place", run)
            if found and (not heard or heard[-1] != found[0].elapsed):
                heard.append(found[0].elapsed)
            bars.update(voice for voice in (found[0].voices if found else []) if "#" in voice)
            return os.path.exists(os.path.join(run.work, "status"))

        run.wait_for("fc14 to end", watch)
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        expect(len(heard) >= 2 and heard == sorted(heard),
               f"the elapsed time did not move forward: {heard}", run)
        expect(bars, "no voice ever showed a volume bar", run)
        run.check_terminal_restored()
        lines = run.terminal.lines()
        last = status_block.latest(lines)
        expect(last is not None and last.name == "demo.fc4", "the block is gone at the end", run)
        expect(last.state == "finished", f"the block says {last.state} after the last file",
               run)
        expect(lines[last.row + status_block.ROWS] == PROMPT.strip(),
               "the block is not followed by a newline: the prompt does not start a line", run)
        capture = run.capture
    check_sound(capture, [Piece("demo", setting.render(setting.demo, *options))], to_end=True)


def whole_words(line, wide):
    """Whether the words of `line` are words of `wide`, in their order: nothing cut in half."""
    words = iter(wide.split())
    return bool(line.split()) and all(word in words for word in line.split())


def narrow(setting):
    """In a terminal narrower than the block's lines, each line is cut to the width, so that
    nothing wraps and the block is still redrawn in place."""
    width = 40
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, "--seconds", "2"], width=width) as run:
        file_line = "demo.fc4  (1 of 1)  exact 22050 Hz mono"  # 39 columns: it just fits
        redraws = []

        def watch():
            lines = run.terminal.lines()
            if file_line not in lines:
                return os.path.exists(os.path.join(run.work, "status"))
            expect(lines.count(file_line) == 1, "the block was drawn twice", run)
            row = lines.index(file_line)
            block = lines[row:row + status_block.ROWS + 1]
            voices = [line.lstrip() for line in block[2:6]]
            expect(all(voice.startswith(f"voice {n}") for n, voice in zip("1234", voices)),
                   "the voice lines are not in place", run)
            keys = block[6]
            expect(len(keys) < width and whole_words(keys, status_block.KEY_LINE),
                   f"the key line is not fitted to the width in whole keys: {keys!r}", run)
            expect(block[7] == "" or block[7] == PROMPT.strip(),
                   f"something wrapped below the block: {block[7]!r}", run)
            redraws.append(block[1])
            return os.path.exists(os.path.join(run.work, "status"))

        run.wait_for("fc14 to end", watch)
        expect(len(set(redraws)) >= 2, f"the time line never changed: {redraws}", run)
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        run.check_terminal_restored()


def pause(setting):
    """Space pauses the device, which takes zeros meanwhile, and Space goes on where it
    stopped: the capture is the render with zeros put in at the pause."""
    options = ["--seconds", "4"]
    render = setting.render(setting.demo, *options)
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, *options]) as run:
        run.wait_block("0:01 heard", at_second("demo.fc4", 1, 1))
        pressed = run.press("Space")
        run.wait_block("the state paused", lambda block: block.state == "paused")
        paused = run.settled()
        run.wait_for("the paused device to take more silence",
                     lambda: run.captured() >= paused + 4 * 1024)
        expect(run.block().state == "paused", "the pause ended by itself", run)
        resumed = run.press("Space")
        run.wait_block("the state playing again", lambda block: block.state == "playing")
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        run.check_terminal_restored()
        capture = run.capture
    spans = check_sound(capture, [
        Piece("demo", render),
        Piece("demo after the pause", render, streams.same_place, gap=True, after=pressed,
              before=paused)], to_end=True)
    silence = spans[1].begin - spans[0].end
    expect(silence >= resumed - paused,
           f"the pause put in only {silence} zeros, but the device took {resumed - paused} "
           f"while the screen said paused")


def switch(setting):
    """n goes to the next file from its start, p to the previous one, or restarts the first;
    n on the last file ends the program."""
    seed = setting.seed("seed-waveforms-and-effects.fc4")
    demo, other = os.path.basename(setting.demo), os.path.basename(seed)
    demo_render, seed_render = setting.render(setting.demo), setting.render(seed)
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, seed]) as run:
        block = run.wait_block(f"{demo} at 0:01", at_second(demo, 1, 1))
        expect((block.count, block.total) == (2, "0:29"),
               f"the demo's block says {block.count} files, one pass {block.total}", run)
        to_second = run.press("n")
        block = run.wait_block(f"{other} at 0:01", at_second(other, 2, 1))
        expect(block.total == "0:05.4", f"the seed's one pass shows as {block.total}", run)
        back = run.press("p")
        run.wait_block(f"{demo} at 0:01", at_second(demo, 1, 1))
        restart = run.press("p")
        run.wait_block(f"{demo} from 0:00 again", lambda block: block.elapsed == 0)
        run.wait_block(f"{demo} at 0:01", at_second(demo, 1, 1))
        to_second_again = run.press("n")
        run.wait_block(f"{other} at 0:01", at_second(other, 2, 1))
        run.press("n")
        expect(run.wait_exit() == 0, "n on the last file did not end fc14 with status 0", run)
        run.check_terminal_restored()
        capture = run.capture
    check_sound(capture, [
        Piece("the demo", demo_render),
        Piece("the seed after n", seed_render, gap=True, after=to_second),
        Piece("the demo after p", demo_render, gap=True, after=back),
        Piece("the demo after p on the first file", demo_render, gap=True, after=restart),
        Piece("the seed after n again", seed_render, gap=True, after=to_second_again)],
        to_end=False)


def seek(setting):
    """The arrows seek 10 s at once and seamlessly, back to 0 at most; seeking past the end
    plays the next file."""
    note = setting.seed("seed-one-note.fc4")
    demo_render = setting.render(setting.demo)
    pieces = [Piece("the demo", demo_render)]
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, note]) as run:
        run.wait_block("0:01 heard", at_second("demo.fc4", 1, 1))
        steps = [
            ("Right", "10 s on", streams.seek_forward, lambda block: block.elapsed >= 11),
            ("Left", "10 s back", streams.seek_back, lambda block: block.elapsed <= 2),
            ("Left", "back to the start", streams.seek_back, lambda block: block.elapsed == 0),
            ("Right", "10 s on", streams.seek_forward, lambda block: block.elapsed >= 10),
            ("Right", "20 s on", streams.seek_forward, lambda block: block.elapsed >= 20),
        ]
        for key, what, resume, shown in steps:
            pressed = run.press(key)
            run.wait_block(f"the time after {key} ({what})", shown)
            pieces.append(Piece(f"the demo {what}", demo_render, resume, after=pressed,
                                before=run.settled()))
        pressed = run.press("Right")
        run.wait_block("the next file after seeking past the end",
                       lambda block: block.name == "seed-one-note.fc4" and block.index == 2)
        pieces.append(Piece("the next file", setting.render(note), gap=True, after=pressed))
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        run.check_terminal_restored()
        capture = run.capture
    check_sound(capture, pieces, to_end=True)


def mute(setting):
    """A voice muted on the command line and the number keys muting and unmuting voices: each
    change acts at once, the other voices' samples unchanged."""
    options = ["--seconds", "4"]
    muted_1 = setting.render(setting.demo, *options, "--mute", "1")
    muted_12 = setting.render(setting.demo, *options, "--mute", "1,2")
    full = setting.render(setting.demo, *options)
    steps = [
        ("2", "voices 1 and 2 muted", muted_12, ["muted", "muted", None, None]),
        ("2", "voice 1 muted", muted_1, ["muted", None, None, None]),
        ("1", "no voice muted", full, [None, None, None, None]),
    ]

    def shows(marks):
        return lambda block: all((level == "muted") == (mark == "muted")
                                 for level, mark in zip(block.voices, marks))

    pieces = [Piece("voice 1 muted", muted_1)]
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, *options, "--mute", "1"]) as run:
        run.wait_block("voice 1 muted from the start", shows(["muted", None, None, None]))
        for key, what, reference, marks in steps:
            run.wait_for("half a second more of sound",
                         lambda: run.captured() >= pieces[-1].after + streams.RATE // 2)
            pressed = run.press(key)
            run.wait_block(what, shows(marks))
            pieces.append(Piece(what, reference, streams.same_place, after=pressed,
                                before=run.settled()))
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        run.check_terminal_restored()
        capture = run.capture
    spans = check_sound(capture, pieces, to_end=True)
    # Each stretch must differ from what the previous setting would have played there, or the
    # run would not show that the key did anything.
    for before, after, span in zip(pieces, pieces[1:], spans[1:]):
        stretch = slice(span.start, span.start + span.length)
        expect(before.reference[stretch] != after.reference[stretch],
               f"{after.name}: the demo sounds the same as with {before.name} from sample "
               f"{span.start} for {span.length}, so this run cannot tell the key worked")


def quit_keys(setting):
    """q ends fc14 with status 0, Ctrl-C with 130 and SIGTERM with 143; each at once, the sound
    up to there as rendered, the block saying it stopped, the terminal as it was."""
    options = ["--seconds", "20"]
    render = setting.render(setting.demo, *options)
    stops = [("q", lambda run: run.press("q"), 0),
             ("ctrl-c", lambda run: run.press("C-c"), 130),
             ("sigterm", lambda run: run.signal(signal.SIGTERM), 143)]
    for what, stop, status in stops:
        with TerminalRun(os.path.join(setting.work, what), setting.fc14,
                         [setting.demo, *options]) as run:
            run.wait_block("0:01 heard", at_second("demo.fc4", 1, 1))
            stop(run)
            ended = run.wait_exit(bound=10)
            expect(ended == status, f"{what}: exit status {ended}, not {status}", run)
            run.check_terminal_restored()
            expect(run.block().state == "stopped", f"{what}: the block does not say stopped",
                   run)
            capture = run.capture
        check_sound(capture, [Piece("the demo until " + what, render)], to_end=False)


STOPPED_LINE = re.compile(r"^\[1\] ?\+ +Stopped")


def suspend(setting):
    """Ctrl-Z gives the terminal back as it was (line editing and echo, the cursor, the shell's
    message and prompt each starting a line) and stops fc14; after bg it plays on without
    drawing or reading keys; after fg it takes keys without Enter again and draws its block
    below the shell's lines, and the sound goes on from where it stopped to the end."""
    options = ["--seconds", "8"]
    render = setting.render(setting.demo, *options)
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14, [setting.demo, *options],
                     height=40, job=PLAIN_SHELL) as run:
        run.wait_block("0:01 heard", at_second("demo.fc4", 1, 1))
        suspended = run.press("C-z")

        def shell_message():
            lines = run.terminal.lines()
            rows = [row for row, line in enumerate(lines) if STOPPED_LINE.match(line)]
            if rows and PROMPT.strip() in lines[rows[0] + 1:]:
                return lines, rows[0]
            return None

        lines, stopped = run.wait_for("the shell to say fc14 stopped, then its prompt",
                                      shell_message)
        block = status_block.latest(lines)
        expect(block is not None and stopped == block.row + status_block.ROWS,
               "the shell's message does not start the line below the block", run)
        expect(run.terminal.cursor_visible(), "the cursor is hidden after Ctrl-Z", run)
        settings = run.shell_settings()
        expect("icanon" in settings and "echo" in settings,
               f"after Ctrl-Z the shell's commands get a terminal without line editing or echo: "
               f"{[word for word in settings if word.endswith(('icanon', 'echo'))]}", run)

        run.terminal.type_line("bg")
        went_on = run.captured()
        run.wait_for("a second of sound in the background",
                     lambda: run.captured() >= went_on + streams.RATE)
        expect(run.block().row == block.row, "fc14 drew its block in the background", run)

        run.terminal.type_line(FG_LINE)
        again = run.wait_block("a new block below the shell's lines",
                               lambda found: found.row > stopped)
        expect(run.raw_keys(), "after fg keys are not read raw and without echo", run)
        pressed = run.press("Space")
        run.wait_block("the state paused", lambda found: found.state == "paused")
        expect(len(status_block.blocks(run.terminal.lines())) == 2 and run.block().row == again.row,
               "after fg the block is not redrawn in place below the shell's lines", run)
        paused = run.settled()
        run.press("Space")
        run.wait_block("the state playing again", lambda found: found.state == "playing")
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        run.check_terminal_restored()
        capture = run.capture
    check_sound(capture, [
        Piece("the demo", render),
        Piece("the demo after Ctrl-Z, bg and fg", render, streams.same_place, gap=True,
              after=suspended),
        Piece("the demo after the pause", render, streams.same_place, gap=True, after=pressed,
              before=paused)], to_end=True)


def background(setting):
    """Started with & it plays without drawing or touching the terminal; bash's fg hands it the
    terminal without a SIGCONT, and it then draws its block and takes keys without Enter."""
    options = ["--seconds", "6"]
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14, [setting.demo, *options],
                     job=PANE_SHELL, background=True) as run:
        run.wait_for("a second of sound in the background",
                     lambda: run.captured() >= streams.RATE)
        expect(run.block() is None, "fc14 drew its block in the background", run)
        run.terminal.type_line(FG_LINE)
        run.wait_block("the block after fg", lambda found: True)
        run.press("Space")
        run.wait_block("the state paused", lambda found: found.state == "paused")
        run.press("q")
        expect(run.wait_exit() == 0, "q did not end fc14 with status 0", run)
        run.check_terminal_restored()
        capture = run.capture
    check_sound(capture, [Piece("the demo", setting.render(setting.demo, *options))],
                to_end=False)


def signals_before_start(setting):
    """A signal while fc14 still waits for its first file (a named pipe that nothing writes to)
    ends it at once with the signal's status, the terminal as it was, the sound device never
    opened."""
    stops = [("ctrl-c", lambda run: run.press("C-c"), 130),
             ("sigterm", lambda run: run.signal(signal.SIGTERM), 143)]
    for what, stop, status in stops:
        pipe = os.path.join(setting.work, f"{what}.fc4")
        os.makedirs(setting.work, exist_ok=True)
        if os.path.exists(pipe):
            os.remove(pipe)
        os.mkfifo(pipe)
        with TerminalRun(os.path.join(setting.work, what), setting.fc14, [pipe]) as run:
            run.wait_for("fc14 to say it waits for the pipe",
                         lambda: any("waiting for a program to write to" in line
                                     for line in run.stderr_lines()))
            expect(run.raw_keys(), f"{what}: fc14 does not take the keys while it waits", run)
            expect(run.block() is None and not os.path.exists(run.capture),
                   f"{what}: something played before the file was read", run)
            stop(run)
            ended = run.wait_exit(bound=5)
            expect(ended == status, f"{what}: exit status {ended}, not {status}", run)
            run.check_terminal_restored()
            expect(not os.path.exists(run.capture),
                   f"{what}: the sound device was opened for a file never read", run)
            expect(len(run.stderr_lines()) == 1,
                   f"{what}: fc14 said more than that it waits: {run.stderr_lines()}", run)


def gapless(setting):
    """Tune after tune with nothing between: the device gets the renders joined end to end, the
    first from its first sample on, and the block names each file while its samples are heard:
    not before they reach the device, nor long after."""
    files = [setting.seed("seed-waveforms-and-effects.fc4"), setting.demo,
             setting.seed("seed-one-note.fc4")]
    options = ["--seconds", "2"]
    renders = [setting.render(path, *options) for path in files]
    late = 3 * streams.RATE // 4  # the redraw, the device's buffer and the screen's reading
    seen = []
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14, [*files, *options]) as run:
        def watch():
            before = run.captured()
            block = run.block()
            after = run.captured()
            if block:
                seen.append((before, block.index, after))
            return os.path.exists(os.path.join(run.work, "status"))

        run.wait_for("fc14 to end", watch)
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        run.check_terminal_restored()
        last = run.block()
        capture = run.capture
        # Where each file's samples begin: a starved device may have put silence before it.
        starts = check_joined(capture, [(os.path.basename(path), render)
                                        for path, render in zip(files, renders)])
        expect(last is not None and (last.index, last.state) == (3, "finished"),
               f"at the end the block is not that of file 3, finished: {last}", run)
    for before, index, after in seen:
        expect(after + 2 * DEVICE_BUFFER >= starts[index - 1],
               f"the block named file {index} when the capture held {after} samples, before "
               f"the file's first sample at {starts[index - 1]}")
        if index < len(files):
            expect(before < starts[index] + late,
                   f"the block still named file {index} when the capture held {before} "
                   f"samples, past the next file's start at {starts[index]}")
    expect({index for _, index, _ in seen} == {1, 2, 3},
           f"the block never named some file: it named {sorted({i for _, i, _ in seen})}")


def other_players_keys(setting):
    """The keys other terminal players use act as fc14's own: m mutes every voice and gives
    them back, 9 and 0 step the volume, the up and down arrows seek a minute, > and < go to
    the next and previous file; each at once, as the capture shows."""
    note = setting.seed("seed-one-note.fc4")
    options = ["--seconds", "150"]
    full = setting.render(setting.demo, *options)
    silent = setting.render(setting.demo, *options, "--mute", "1,2,3,4")
    minute = 60 * streams.RATE

    def passes(number):
        return lambda block: block.passes is not None and block.passes[0] == number

    steps = [
        ("m", "every voice muted", silent, streams.same_place,
         lambda block: block.voices == ["muted"] * 4),
        ("m", "the voices back", full, streams.same_place,
         lambda block: "muted" not in block.voices),
        ("9", "the volume 90%", scaled(full, 90), streams.same_place,
         lambda block: block.volume == 90),
        ("0", "the volume 100%", full, streams.same_place, lambda block: block.volume == 100),
        ("Up", "a minute on", full, lambda end: end + minute, passes(3)),
        ("Down", "a minute back", full, lambda end: max(0, end - minute), passes(1)),
    ]
    pieces = [Piece("the demo", full)]
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, note, *options]) as run:
        run.wait_block("0:01 heard", at_second("demo.fc4", 1, 1))
        for key, what, reference, resume, shown in steps:
            run.wait_for("half a second more of sound",
                         lambda: run.captured() >= pieces[-1].after + streams.RATE // 2)
            pressed = run.press(key)
            run.wait_block(what, shown)
            pieces.append(Piece(what, reference, resume, after=pressed, before=run.settled()))
        pressed = run.press(">")
        run.wait_block("the next file after >",
                       lambda block: (block.name, block.index) == ("seed-one-note.fc4", 2))
        pieces.append(Piece("the next file", setting.render(note, *options), gap=True,
                            after=pressed, before=run.settled()))
        pressed = run.press("<")
        run.wait_block("the demo again after <",
                       lambda block: (block.name, block.index) == ("demo.fc4", 1))
        pieces.append(Piece("the demo after <", full, gap=True, after=pressed,
                            before=run.settled()))
        run.press("q")
        expect(run.wait_exit() == 0, "q did not end fc14 with status 0", run)
        run.check_terminal_restored()
        capture = run.capture
    spans = check_sound(capture, pieces, to_end=False)
    muted = spans[1]
    expect(muted.length >= streams.CONFIRM,
           f"only {muted.length} samples were heard with every voice muted")


def volume(setting):
    """--volume and the keys + and - scale what reaches the device, at once; the block shows
    the volume."""
    options = ["--seconds", "4"]
    full = setting.render(setting.demo, *options)
    steps = [("+", 60), ("-", 50), ("-", 40)]
    pieces = [Piece("volume 50%", scaled(full, 50))]
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, *options, "--volume", "50"]) as run:
        run.wait_block("the volume 50%", lambda block: block.volume == 50)
        for key, percent in steps:
            run.wait_for("half a second more of sound",
                         lambda: run.captured() >= pieces[-1].after + streams.RATE // 2)
            pressed = run.press(key)
            run.wait_block(f"the volume {percent}%", lambda block: block.volume == percent)
            pieces.append(Piece(f"volume {percent}%", scaled(full, percent), streams.same_place,
                                after=pressed, before=run.settled()))
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        run.check_terminal_restored()
        capture = run.capture
    check_sound(capture, pieces, to_end=True)


def hifi(setting):
    """With --hifi the device takes the hi-fi sound at its own rate and channels, exactly as
    render writes it, and two tunes join with nothing between, as in the exact sound."""
    note = setting.seed("seed-one-note.fc4")
    waves = setting.seed("seed-waveforms-and-effects.fc4")
    sound = ["--hifi", "--rate", "44100", "--stereo", "100", "--filter", "a500"]
    status, out, errors, capture = run_piped(os.path.join(setting.work, "hifi"), setting.fc14,
                                             [note, waves, "--seconds", "2", *sound])
    expect((status, errors) == (0, []), f"exit status {status}, stderr {errors}")
    expect(out.count(b"playing ") == 2, f"stdout was {out!r}")
    check_joined(capture, [("the note", setting.render(note, "--seconds", "2", *sound)),
                           ("the waveforms", setting.render(waves, "--seconds", "2", *sound))])


def hifi_display(setting):
    """With --hifi the file line says which hi-fi sound plays, and that is what the device
    gets."""
    options = ["--seconds", "2", "--hifi", "--rate", "44100", "--stereo", "100",
               "--filter", "a500-led"]
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, *options]) as run:
        first = run.wait_block("the file line", lambda block: True)
        expect(first.sound == "hi-fi 44100 Hz stereo 100, filter a500-led",
               f"the file line says {first.sound!r}", run)
        run.wait_for("fc14 to end", lambda: os.path.exists(os.path.join(run.work, "status")))
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)
        capture = run.capture
    check_sound(capture, [Piece("demo", setting.render(setting.demo, *options))], to_end=True)


def piped(setting):
    """With no terminal: exactly one plain line per file, no escape codes; --quiet: nothing."""
    note = setting.seed("seed-one-note.fc4")
    waves = setting.seed("seed-waveforms-and-effects.fc4")
    status, out, errors, capture = run_piped(os.path.join(setting.work, "lines"), setting.fc14,
                                             [note, waves])
    expected = (f"playing {note} (1 of 2), one pass 0:00\n"
                f"playing {waves} (2 of 2), one pass 0:05\n")
    expect(out == expected.encode(), f"stdout was {out!r}, not {expected!r}")
    expect((status, errors) == (0, []), f"exit status {status}, stderr {errors}")
    check_sound(capture, [Piece("the note", setting.render(note)),
                          Piece("the waveforms", setting.render(waves), gap=True)], to_end=True)

    status, out, errors, capture = run_piped(os.path.join(setting.work, "quiet"), setting.fc14,
                                             [note, "--quiet"])
    expect(out == b"", f"--quiet wrote {out!r}")
    expect((status, errors) == (0, []), f"--quiet: exit status {status}, stderr {errors}")
    check_sound(capture, [Piece("the note", setting.render(note))], to_end=True)


def bad_file(setting):
    """Files that cannot be played, among good ones: one line each on stderr, as fc14 render
    words it; the others play; status 1."""
    work = os.path.join(setting.work, "run")
    note = setting.seed("seed-one-note.fc4")
    pack = setting.seed("seed-samples-and-pack.fc4")
    os.makedirs(setting.work, exist_ok=True)
    text = os.path.join(setting.work, "letter.fc4")
    with open(text, "w") as letter:
        letter.write("This is a letter, not a module.\n" * 8)
    missing = os.path.join(setting.work, "missing.fc4")
    status, out, errors, capture = run_piped(work, setting.fc14, [note, text, missing, pack])
    expected_errors = [setting.render_error(text), setting.render_error(missing)]
    expect(errors == expected_errors, f"stderr was {errors}, not {expected_errors}")
    # The count leaves out each file found unplayable: whether the two after the note were found
    # so before its first samples were heard depends on the pace of the machine, but not later.
    expected = [f"playing {note} (1 of {count}), one pass 0:00" for count in (4, 2)]
    lines = out.decode().splitlines()
    expect(len(lines) == 2 and lines[0] in expected and
           lines[1] == f"playing {pack} (2 of 2), one pass 0:00",
           f"stdout was {lines}, not one of {expected} and then the pack as 2 of 2")
    expect(status == 1, f"exit status {status}, not 1")
    check_sound(capture, [Piece("the note", setting.render(note)),
                          Piece("the pack", setting.render(pack), gap=True)], to_end=True)


def no_device(setting):
    """No sound device: one line that says so and points at fc14 render, status 1, nothing
    played, and the terminal as it was."""
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14, [setting.demo],
                     environment={"SDL_AUDIODRIVER": "nosuchdriver"}) as run:
        status = run.wait_exit()
        errors = run.stderr_lines()
        expect(status == 1, f"exit status {status}, not 1", run)
        expect(len(errors) == 1 and errors[0].startswith("fc14: ") and
               "no sound device" in errors[0] and "fc14 render" in errors[0],
               f"stderr was {errors}", run)
        expect(not any(line.startswith("demo.fc4") for line in run.terminal.lines()),
               "a status block was drawn though nothing could play", run)
        run.check_terminal_restored()


def lines_of(paths, count):
    """What fc14 play prints for each of `paths` (path, number) of `count` files."""
    return [f"playing {path} ({number} of {count}), one pass {one_pass}"
            for path, number, one_pass in paths]


def playlists(setting):
    """A folder plays its files by name (its subfolders with --recursive), a list its entries
    relative to itself; a file of a folder that is not a module is named in one line, skipped as
    a batch skips it and not counted; the tunes follow one another end to end. --shuffle --seed N
    gives one order of the files."""
    note, pack = setting.seed("seed-one-note.fc4"), setting.seed("seed-samples-and-pack.fc4")
    sound = {note: setting.render(note), pack: setting.render(pack)}
    root = os.path.join(setting.work, "files")
    tunes, more, lists = (os.path.join(root, name) for name in ("tunes", "more", "lists"))
    made = {os.path.join(tunes, "a-pack.fc4"): pack, os.path.join(tunes, "b-note.fc4"): note,
            os.path.join(tunes, ".hidden.fc4"): note, os.path.join(tunes, "sub", "d-note.fc4"): note,
            os.path.join(more, "\u00e9t\u00e9-pack.fc4"): pack}
    for path, source in made.items():
        copy_module(source, path)
    letter = os.path.join(tunes, "c-letter.fc4")
    write_file(letter, b"This is a letter, not a module.\n" * 8)
    write_file(os.path.join(tunes, "kept.m3u"), b"a-pack.fc4\n")
    write_file(os.path.join(lists, "set.m3u8"),
               "\ufeff#EXTM3U\r\n# the first\r\n../tunes/b-note.fc4\r\n\r\n"
               "../more/\u00e9t\u00e9-pack.fc4\r\n../tunes/sub\r\n".encode())
    in_list = os.path.join(lists, "..", "tunes")
    cases = [
        ("a folder", [tunes], [os.path.join(tunes, "a-pack.fc4"), os.path.join(tunes, "b-note.fc4")],
         [1, 2], 2, True),
        ("a folder and its subfolders", [tunes, "--recursive"],
         [os.path.join(tunes, "a-pack.fc4"), os.path.join(tunes, "b-note.fc4"),
          os.path.join(tunes, "sub", "d-note.fc4")], [1, 2, 3], 3, True),
        ("a list", [os.path.join(lists, "set.m3u8")],
         [os.path.join(in_list, "b-note.fc4"),
          os.path.join(lists, "..", "more", "\u00e9t\u00e9-pack.fc4"),
          os.path.join(in_list, "sub", "d-note.fc4")], [1, 2, 3], 3, False),
    ]
    for what, arguments, played, numbers, count, letter_skipped in cases:
        status, out, errors, capture = run_piped(os.path.join(setting.work, what), setting.fc14,
                                                 arguments)
        expected = lines_of([(path, number, "0:00") for path, number in zip(played, numbers)],
                            count)
        expect(out.decode().splitlines() == expected,
               f"{what}: stdout was {out.decode().splitlines()}, not {expected}")
        expected_errors = [setting.render_error(letter) + "; skipped"] if letter_skipped else []
        expect((status, errors) == (0, expected_errors),
               f"{what}: exit status {status}, stderr {errors}")
        check_joined(capture, [(path, sound[made[os.path.normpath(path)]]) for path in played])

    mix = os.path.join(setting.work, "mix")
    for number in range(1, 7):
        copy_module(note if number % 2 else pack, os.path.join(mix, f"m{number}.fc4"))
    orders = {}
    for what, seed in [("seed 1", "1"), ("seed 1 again", "1"), ("seed 2", "2")]:
        status, out, errors, capture = run_piped(os.path.join(setting.work, what), setting.fc14,
                                                 [mix, "--shuffle", "--seed", seed])
        expect((status, errors) == (0, []), f"{what}: exit status {status}, stderr {errors}")
        played = [line.split()[1] for line in out.decode().splitlines()]
        expect(sorted(played) == [os.path.join(mix, f"m{n}.fc4") for n in range(1, 7)],
               f"{what}: the shuffle played {played}")
        check_joined(capture, [(path, sound[note if int(path[-5]) % 2 else pack])
                               for path in played])
        orders[what] = played
    expect(orders["seed 1"] == orders["seed 1 again"],
           f"one seed gave two orders: {orders['seed 1']} and {orders['seed 1 again']}")
    expect(orders["seed 1"] != orders["seed 2"], f"two seeds gave one order: {orders['seed 1']}")


def repeat(setting):
    """--repeat plays the whole list again and again, end to end, until a signal ends it."""
    note, pack = setting.seed("seed-one-note.fc4"), setting.seed("seed-samples-and-pack.fc4")
    process, capture = start_piped(os.path.join(setting.work, "run"), setting.fc14,
                                   [note, pack, "--repeat"])
    try:
        lines = []
        deadline = time.monotonic() + 30
        while len(lines) < 5 and time.monotonic() < deadline:
            line = process.stdout.readline().decode()
            if not line:
                break
            lines.append(line.rstrip("\n"))
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=10)
    finally:
        process.kill()
    expected = lines_of([(note, 1, "0:00"), (pack, 2, "0:00")] * 3, 2)[:5]
    expect(lines == expected, f"stdout was {lines}, not {expected}")
    expect(process.returncode == 143, f"SIGTERM: exit status {process.returncode}, not 143")
    played = streams.read_samples(capture)
    renders = [setting.render(note), setting.render(pack)]
    whole = array_of(value for _ in range(3) for render in renders for value in render)
    followed = streams.follow(played, 0, whole, 0)
    shared = followed.reached
    four = 2 * sum(len(render) for render in renders)
    starved = f" ({followed.starved()})" if followed.silences else ""
    expect(shared >= four - 2 * DEVICE_BUFFER,
           f"the capture equals the list played over end to end for only {shared} samples"
           f"{starved}, where the fifth file had been heard (from {four}); "
           f"{followed.departure or 'the capture ends'}")
    expect(streams.zeros_from(played, followed.end) == len(played) - followed.end,
           f"after capture {followed.end} (list sample {shared}) the capture departs from the "
           f"list played over{starved}")


def counts_and_finish(setting):
    """At 40 columns: a folder's file that is no module is named, skipped and not counted, the
    block keeps whole fields only, and n on the last file leaves that file on the screen as it
    was last heard, finished, its meters at rest."""
    folder = os.path.join(setting.work, "tunes")
    copy_module(setting.seed("seed-waveforms-and-effects.fc4"), os.path.join(folder, "a.fc4"))
    copy_module(setting.demo, os.path.join(folder, "b.fc4"))
    readme = os.path.join(folder, "readme.txt")
    write_file(readme, b"Tunes by a friend.\n")
    width = 40
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14, [folder], width=width) as run:
        first = run.wait_block("the first file", lambda block: True)
        expect((first.name, first.index, first.count) == ("a.fc4", 1, 2),
               f"the block counts {first.name} ({first.index} of {first.count})", run)
        run.press("n")
        run.wait_block("b.fc4 at 0:01", at_second("b.fc4", 2, 1))
        heard = run.block().elapsed
        run.press("n")
        expect(run.wait_exit() == 0, "n on the last file did not end fc14 with status 0", run)
        run.check_terminal_restored()
        last = run.block()
        expect(last is not None and (last.name, last.index, last.state) == ("b.fc4", 2, "finished"),
               f"the block at the end is {last}", run)
        expect(last.elapsed >= heard, f"the block at the end says {last.elapsed} s heard, "
               f"before the {heard} s it had shown", run)
        expect(all("#" not in voice for voice in last.voices),
               f"the meters are not at rest at the end: {last.voices}", run)
        expect(all(len(line) < width for line in run.terminal.lines()), "a line is too wide", run)
        expect(run.stderr_lines() == [setting.render_error(readme) + "; skipped"],
               f"stderr was {run.stderr_lines()}", run)


def titles(setting):
    """An #EXTINF title of a list names its tune in the block, the file's name beside it."""
    lists = os.path.join(setting.work, "lists")
    copy_module(setting.demo, os.path.join(lists, "demo.fc4"))
    copy_module(setting.seed("seed-one-note.fc4"), os.path.join(lists, "note.fc4"))
    write_file(os.path.join(lists, "set.m3u"),
               b'#EXTM3U\n#EXTINF:29 group="a, b",Demo Artist - The Demo\ndemo.fc4\n'
               b"#EXTINF:1,\nnote.fc4\n")
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [os.path.join(lists, "set.m3u"), "--seconds", "2"]) as run:
        block = run.wait_block("the first file", lambda block: True)
        expect((block.title, block.name, block.index, block.count) ==
               ("Demo Artist - The Demo", "demo.fc4", 1, 2), f"the block shows {block}", run)
        run.press("n")
        block = run.wait_block("the second file", lambda block: block.index == 2)
        expect((block.title, block.name) == ("", "note.fc4"),
               f"an empty title gave {block.title!r} for {block.name}", run)
        expect(run.wait_exit() == 0, "fc14 did not end with status 0", run)


def nothing_playable(setting):
    """When no file can be played, fc14 names each and never opens the sound device; a missing
    file is called missing even where there is no device."""
    os.makedirs(setting.work, exist_ok=True)
    missing = os.path.join(setting.work, "missing.fc4")
    letter = os.path.join(setting.work, "letter.fc4")
    write_file(letter, b"This is a letter, not a module.\n" * 8)
    empty = os.path.join(setting.work, "empty")
    os.makedirs(empty, exist_ok=True)
    cases = [
        ("missing", [missing], [setting.render_error(missing)], None),
        ("two bad files", [letter, missing],
         [setting.render_error(letter), setting.render_error(missing)], None),
        ("an empty folder", [empty], [f"fc14: {empty}: the folder holds no file to play"], None),
        ("missing without a device", [missing], [setting.render_error(missing)],
         {"SDL_AUDIODRIVER": "nosuchdriver"}),
    ]
    for what, arguments, expected_errors, environment in cases:
        status, out, errors, capture = run_piped(os.path.join(setting.work, what), setting.fc14,
                                                 arguments, environment)
        expect((status, out, errors) == (1, b"", expected_errors),
               f"{what}: exit status {status}, stdout {out!r}, stderr {errors}, not 1, nothing "
               f"and {expected_errors}")
        expect(not os.path.exists(capture), f"{what}: the sound device was opened")


PLACE = re.compile(r"^\s*voice [1-4]\s+seq\s+(\d+)\s+row\s+(\d+)")


def pattern_view(setting):
    """v turns the status block into the pattern view and back. Paused, so that one frame is
    heard, the rows it marks and their neighbours are the module's own, around the sequence and
    pattern rows the block gives for that frame; the marked row is in reverse video, and no line
    wraps at 80 x 24 or 40 x 12."""
    module = pattern_screen.Module(setting.demo)
    for width, height, cell_width in [(80, 24, 13), (40, 12, 6)]:
        size = f"{width}x{height}"
        with TerminalRun(os.path.join(setting.work, size), setting.fc14,
                         [setting.demo, "--seconds", "20"], width=width, height=height) as run:
            run.wait_block("0:01 heard", at_second("demo.fc4", 1, 1))

            def view(state):
                """The screen's lines and the view on them, once it says `state`."""
                lines = run.terminal.lines()
                found = pattern_screen.parse(lines, "demo.fc4", cell_width)
                return (lines, found) if found and found.state == state else None

            run.press("v")
            run.wait_for(f"{size}: the pattern view", lambda: view("playing"))
            run.press("Space")
            # Redrawn a few times a second: two screens alike in a row are whole ones of the
            # frame heard, not one caught in the middle of a redraw.
            seen = []

            def steady():
                seen.append(view("paused"))
                return seen[-1] if seen[-1] and len(seen) > 1 and seen[-2] == seen[-1] else None

            lines, paused = run.wait_for(f"{size}: the paused pattern view, twice alike", steady)
            expect(all(len(line) < width for line in lines), f"{size}: a line is too wide", run)
            expect(len(paused.lines) <= height - 1,
                   f"{size}: the view takes {len(paused.lines)} lines of {height}", run)
            expect(whole_words(paused.lines[-1], status_block.KEY_LINE) and
                   all(line == "" for line in lines[paused.row + len(paused.lines):]),
                   f"{size}: something wrapped or was left below the view", run)
            expect(sum(line.startswith("demo.fc4") for line in lines) == 1,
                   f"{size}: the view was drawn twice", run)
            heard = paused.row + paused.current
            run.wait_for(f"{size}: the row heard in reverse video",
                         lambda: "\x1b[7m" in run.terminal.styled_lines()[heard])

            run.press("v")

            def block_alone():
                lines = run.terminal.lines()
                block = status_block.latest(lines)
                return ((lines, block) if block and block.state == "paused" and
                        all(line == "" for line in lines[block.row + status_block.ROWS:])
                        else None)

            lines, block = run.wait_for(f"{size}: the status block again, nothing of the view "
                                        "below it", block_alone)
            places = [PLACE.match(line) for line in lines[block.row + 2:block.row + 6]]
            sequence_rows = [int(place[1]) for place in places]
            rows = [int(place[2]) for place in places]
            expect(paused.sequence_rows == sequence_rows,
                   f"{size}: the view shows sequence rows {paused.sequence_rows}, the block "
                   f"{sequence_rows}", run)
            for index, offset in paused.rows():
                for voice in range(4):
                    shown = paused.cell(index, voice)
                    wanted = module.cell(sequence_rows[voice], voice, rows[voice] + offset,
                                         cell_width)
                    expect(shown == wanted,
                           f"{size}: voice {voice + 1}, {offset:+d} rows from row {rows[voice]} "
                           f"of sequence row {sequence_rows[voice]}: {shown!r}, not {wanted!r}",
                           run)
            run.press("q")
            expect(run.wait_exit() == 0, "q did not end fc14 with status 0", run)
            run.check_terminal_restored()


SCENARIOS = {scenario.__name__: scenario for scenario in [
    display, narrow, pause, switch, seek, mute, quit_keys, suspend, background,
    signals_before_start, gapless, volume, other_players_keys, piped, hifi, hifi_display, bad_file,
    no_device, playlists, repeat, counts_and_finish, titles, nothing_playable, pattern_view]}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--fc14", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--seeds", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    setting = Setting(args.fc14, args.demo, args.seeds, os.path.join(args.work, args.scenario))
    try:
        SCENARIOS[args.scenario](setting)
    except (Failure, TerminalFailure, streams.SoundMismatch) as failure:
        print(f"{args.scenario}: FAILED: {failure}")
        return 1
    print(f"{args.scenario}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
