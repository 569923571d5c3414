"""The scenarios of fc14 play: the real program in a real pseudo-terminal (a tmux pane) or with
its output piped, its sound taken by SDL's disk driver at real-time pace and compared sample
for sample with fc14 render of the same files and options. Each scenario proves one behaviour;
CTest runs each as its own test:

  PYTHONPATH=tests/common scenarios.py --fc14 FC14 --demo DEMO --seeds DIR --work DIR SCENARIO"""

import argparse
import dataclasses
import os
import subprocess
import sys

import status_block
import streams
from play_run import Failure, TerminalRun, run_piped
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
        expect(first.keys == status_block.KEY_LINE, f"the key line is {first.keys!r}", run)
        run.wait_for("the cursor hidden while playing", lambda: not run.terminal.cursor_visible())
        settings = subprocess.run(["stty", "-F", run.terminal.tty(), "-a"], text=True,
                                  stdout=subprocess.PIPE, timeout=30).stdout.split()
        expect("-icanon" in settings and "-echo" in settings,
               f"keys are not read raw and without echo while playing: {settings}", run)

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
        expect(lines[last.row + status_block.ROWS] == PROMPT.strip(),
               "the block is not followed by a newline: the prompt does not start a line", run)
        capture = run.capture
    check_sound(capture, [Piece("demo", setting.render(setting.demo, *options))], to_end=True)


def narrow(setting):
    """In a terminal narrower than the block's lines, each line is cut to the width, so that
    nothing wraps and the block is still redrawn in place."""
    width = 40
    with TerminalRun(os.path.join(setting.work, "run"), setting.fc14,
                     [setting.demo, "--seconds", "2"], width=width) as run:
        file_line = "demo.fc4  (1 of 1)"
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
            expect(30 <= len(keys) <= width and status_block.KEY_LINE.startswith(keys),
                   f"the key line is not cut to the width: {keys!r}", run)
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
    silence = spans[1].begin - (spans[0].begin + spans[0].length)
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
        expect(block.total == "0:05", f"the seed's one pass shows as {block.total}", run)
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
    """q ends fc14 with status 0, Ctrl-C with 130; either way at once, the sound up to there
    as rendered, the terminal as it was."""
    options = ["--seconds", "20"]
    render = setting.render(setting.demo, *options)
    for what, key, status in [("q", "q", 0), ("ctrl-c", "C-c", 130)]:
        with TerminalRun(os.path.join(setting.work, what), setting.fc14,
                         [setting.demo, *options]) as run:
            run.wait_block("0:01 heard", at_second("demo.fc4", 1, 1))
            run.press(key)
            ended = run.wait_exit(bound=10)
            expect(ended == status, f"{what}: exit status {ended}, not {status}", run)
            run.check_terminal_restored()
            capture = run.capture
        check_sound(capture, [Piece("the demo until " + what, render)], to_end=False)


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
    expected = (f"playing {note} (1 of 4), one pass 0:00\n"
                f"playing {pack} (4 of 4), one pass 0:00\n")
    expect(out == expected.encode(), f"stdout was {out!r}, not {expected!r}")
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


SCENARIOS = {scenario.__name__: scenario for scenario in [
    display, narrow, pause, switch, seek, mute, quit_keys, piped, bad_file, no_device]}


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
