"""One run of fc14 play for a scenario: started from a shell in a tmux pane between two
`stty -g`, or with its output piped; its sound goes to SDL's disk driver. Every wait has a
bound, and when one runs out the failure shows what was there: the screen, fc14's stderr, the
size of the capture and the exit status."""

import os
import shlex
import shutil
import subprocess
import time

import status_block
import streams
from terminal import PROMPT, Terminal

# Generous: a loaded two-core machine still plays in real time, but may be slow to start.
WAIT_SECONDS = 30
POLL_SECONDS = 0.05
DEVICE_BUFFER = 1024

# The shell around fc14 in the pane. Its trap keeps it alive when Ctrl-C reaches the whole
# foreground group, so that it still records the exit status and the settings after. fc14 runs
# in the foreground in a subshell that leaves its process id behind and becomes fc14.
RUN_SCRIPT = """trap : INT
stty -g > before
(echo $BASHPID > pid.part; mv pid.part pid; exec {command}) 2> stderr
status=$?
stty -g > after
echo $status > status.part
mv status.part status
"""

# For Ctrl-Z, bg and fg: fc14 as the one process of a job of an interactive shell, so that
# Ctrl-Z stops it alone and the shell waits until it has stopped itself. The pane's bash would
# hide a terminal left in keys mode, since it restores its own settings when a job stops; a
# plain POSIX shell edits no lines and reads the terminal as it finds it. The scenario types
# FG_LINE to bring fc14 to the foreground; once fc14 ends it records what RUN_SCRIPT records.
PANE_SHELL = "bash"
PLAIN_SHELL = "sh -i"
JOB_LINE = "stty -g > before; {command} 2> stderr"
# The settings are kept before the status, which the scenario waits for.
FG_LINE = "fg; ended=$?; stty -g > after; echo $ended > status.part; mv status.part status"


class Failure(Exception):
    pass


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def disk_device(capture):
    return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": capture}


def fc14_lines(stderr, capture):
    """fc14's own lines of stderr: SDL's disk driver announces itself there too."""
    notices = {"CRITICAL: You are using the SDL disk i/o audio driver!",
               f"CRITICAL:  Writing to file [{capture}]."}
    return [line for line in stderr.splitlines() if line not in notices]


def wait_for(what, probe, report, bound=WAIT_SECONDS):
    """The first true value of probe(), asked until `bound` seconds have passed."""
    deadline = time.monotonic() + bound
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {bound} s\n{report()}")
        time.sleep(POLL_SECONDS)


class TerminalRun:
    """fc14 play ARGUMENTS in a pane of width x height; with `job` (PANE_SHELL or PLAIN_SHELL)
    as a job of that shell, started in the background with `background`."""

    def __init__(self, work, fc14, arguments, environment=None, width=100, height=30,
                 job=None, background=False):
        self.work = fresh_folder(work)
        self.capture = os.path.join(work, "capture.raw")
        command = " ".join(shlex.quote(word) for word in [fc14, "play", *arguments])
        with open(os.path.join(work, "run.sh"), "w") as script:
            script.write(RUN_SCRIPT.format(command=command))
        self.terminal = Terminal(os.path.join(work, "tmux.sock"), work,
                                 environment or disk_device(self.capture), width, height)
        try:
            self.wait_for("the shell's prompt", lambda: PROMPT.strip() in self.terminal.lines())
            if job == PLAIN_SHELL:
                self.terminal.type_line(PLAIN_SHELL)
                self.wait_for("the plain shell's prompt", self._plain_shell_ready)
            if job:
                self.terminal.type_line(JOB_LINE.format(command=command) +
                                        (" &" if background else ""))
            else:
                self.terminal.type_line("bash run.sh")
        except Exception:
            self.close()
            raise

    def _plain_shell_ready(self):
        lines = self.terminal.lines()
        started = PROMPT + PLAIN_SHELL
        return started in lines and PROMPT.strip() in lines[lines.index(started) + 1:]

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        self.terminal.close()

    def _read(self, name):
        path = os.path.join(self.work, name)
        if not os.path.exists(path):
            return None
        with open(path) as text:
            return text.read()

    def report(self):
        lines = self.terminal.lines()
        while lines and not lines[-1]:
            lines.pop()
        screen = "\n".join(f"  |{line}" for line in lines)
        return (f"screen:\n{screen}\nstderr: {self._read('stderr')!r}\n"
                f"capture: {streams.duration(self.captured())}\nexit status: "
                f"{self._read('status')!r}")

    def wait_for(self, what, probe, bound=WAIT_SECONDS):
        return wait_for(what, probe, self.report, bound)

    def block(self):
        return status_block.latest(self.terminal.lines())

    def wait_block(self, what, condition):
        """The status block once it shows `what`, condition(block) being true."""
        def probe():
            block = self.block()
            return block if block and condition(block) else None
        return self.wait_for(f"a status block with {what}", probe)

    def captured(self):
        return streams.captured_count(self.capture)

    def press(self, *keys):
        """Sends keys; returns the size of the capture just before them, which no change they
        cause can precede."""
        before = self.captured()
        self.terminal.keys(*keys)
        return before

    def settled(self):
        """A size of the capture that every sample the device took before now has reached (the
        device writes what it takes one buffer at a time), returned once the capture has grown
        past it by what confirms a join, so that a key sent after this leaves the stretch since
        the last change long enough to be told apart from the next."""
        now = self.captured()
        self.wait_for("the capture to grow by two device buffers",
                      lambda: self.captured() >= now + 2 * DEVICE_BUFFER)
        reached = self.captured()
        self.wait_for("the capture to grow by another stretch",
                      lambda: self.captured() >= reached + streams.CONFIRM)
        return reached

    def wait_exit(self, bound=WAIT_SECONDS):
        status = self.wait_for("fc14 to end", lambda: self._read("status"), bound)
        return int(status)

    def signal(self, number):
        """Sends signal `number` to fc14 alone."""
        pid = int(self.wait_for("fc14's process id", lambda: self._read("pid")))
        os.kill(pid, number)

    def raw_keys(self):
        """Whether the pane's terminal reads keys one at a time without echo, as fc14 sets it."""
        settings = subprocess.run(["stty", "-F", self.terminal.tty(), "-a"], text=True,
                                  stdout=subprocess.PIPE, timeout=30).stdout.split()
        return "-icanon" in settings and "-echo" in settings

    def shell_settings(self):
        """The words of `stty -a` run by the shell in the pane now: the settings its commands
        get."""
        self.terminal.type_line("stty -a > stty.part; mv stty.part stty")
        settings = self.wait_for("the shell to run stty", lambda: self._read("stty"))
        os.remove(os.path.join(self.work, "stty"))
        return settings.split()

    def stderr_lines(self):
        return fc14_lines(self._read("stderr") or "", self.capture)

    def check_terminal_restored(self):
        """After fc14: the settings as they were before it, byte for byte, and the cursor
        shown."""
        if self._read("before") != self._read("after"):
            raise Failure(f"the terminal's settings changed: before {self._read('before')!r}, "
                          f"after {self._read('after')!r}\n{self.report()}")
        if not self.terminal.cursor_visible():
            raise Failure(f"the cursor is hidden after fc14 ended\n{self.report()}")

    def samples(self):
        return streams.read_samples(self.capture)


def start_piped(work, fc14, arguments, environment=None):
    """fc14 play ARGUMENTS started with no terminal at all, its output in pipes: returns the
    process and the capture's path."""
    fresh_folder(work)
    capture = os.path.join(work, "capture.raw")
    process = subprocess.Popen([fc14, "play", *arguments], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env={**os.environ, **(environment or disk_device(capture))})
    return process, capture


def run_piped(work, fc14, arguments, environment=None):
    """fc14 play ARGUMENTS with no terminal at all, to its end: returns the exit status, stdout
    (bytes), fc14's lines of stderr and the capture's path."""
    process, capture = start_piped(work, fc14, arguments, environment)
    try:
        out, err = process.communicate(timeout=120)
    finally:
        process.kill()
    return process.returncode, out, fc14_lines(err.decode(errors="replace"), capture), capture
