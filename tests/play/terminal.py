"""A real pseudo-terminal for fc14 play: a tmux server of the scenario's own (its own socket, no
configuration file), one detached session of a fixed size whose pane runs bash in a given
folder."""

import shutil
import subprocess

SESSION = "play"
PROMPT = "$ "


class TerminalFailure(Exception):
    pass


class Terminal:
    def __init__(self, socket, folder, environment, width, height):
        if shutil.which("tmux") is None:
            raise TerminalFailure("tmux is missing (scripts/install-deps.sh installs it)")
        self.socket = socket
        settings = []
        for name, value in {**environment, "PS1": PROMPT}.items():
            settings += ["-e", f"{name}={value}"]
        self.tmux("new-session", "-d", "-s", SESSION, "-x", str(width), "-y", str(height),
                  "-c", folder, *settings, "bash", "--norc", "--noprofile")

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        if done.returncode != 0:
            raise TerminalFailure(f"tmux {' '.join(args)}: {done.stderr.decode().strip()}")
        return done.stdout.decode(errors="replace")

    def type_line(self, text):
        self.tmux("send-keys", "-t", SESSION, "-l", text)
        self.tmux("send-keys", "-t", SESSION, "Enter")

    def keys(self, *names):
        """Keys by tmux's names: Space, Right, Left, C-c, or a letter."""
        self.tmux("send-keys", "-t", SESSION, *names)

    def lines(self):
        """The visible screen, one string per row, trailing blanks dropped."""
        return [row.rstrip() for row in self.tmux("capture-pane", "-p", "-t", SESSION).split("\n")]

    def styled_lines(self):
        """The visible screen with the escape sequences of its colours and attributes."""
        return self.tmux("capture-pane", "-e", "-p", "-t", SESSION).split("\n")

    def cursor_visible(self):
        return self.tmux("display-message", "-p", "-t", SESSION, "#{cursor_flag}").strip() == "1"

    def tty(self):
        return self.tmux("display-message", "-p", "-t", SESSION, "#{pane_tty}").strip()

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
