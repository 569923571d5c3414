"""One Wine session of the end-to-end suite: a private HOME with its own ALSA configuration, a
Wine prefix, an Xvfb display and a wineserver, all started here and all stopped here by process
id, also when a step fails."""

import os
import select
import shutil
import subprocess
import tempfile
import time

import processes

SCREEN = "800x600x24"
DLL_OVERRIDES = "mscoree=;mshtml=;winemenubuilder.exe=d"


class SessionError(Exception):
    pass


def asoundrc_capturing_to(capture_path):
    """An ALSA configuration whose default device writes the raw stream to `capture_path` and
    plays it into the null device."""
    return ("pcm.!default { type file; slave.pcm \"null\"; file \"%s\"; format \"raw\" }\n"
            "pcm.null { type null }\n" % capture_path)


# An ALSA configuration without any device: the default device names a sound card that is not
# there, so every attempt to open it fails.
ASOUNDRC_WITHOUT_DEVICE = "pcm.!default { type hw; card 31 }\nctl.!default { type hw; card 31 }\n"


class WineSession:
    """Use as a context manager; `asoundrc` is the run's ALSA configuration."""

    def __init__(self, workdir, prefix, asoundrc):
        self.workdir = workdir
        self.prefix = prefix
        self.asoundrc = asoundrc
        self.home = os.path.join(workdir, "home")
        self.display = None
        self._xvfb = None
        self._server = None
        self._server_folder = None
        self._children = []

    # --- the session's environment -------------------------------------------------------

    def env(self):
        return {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "DISPLAY": self.display,
            "WINEPREFIX": self.prefix,
            "WINEARCH": "win32",
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": DLL_OVERRIDES,
            "LANG": "C.UTF-8",
        }

    def log_path(self, name):
        return os.path.join(self.workdir, name + ".log")

    def __enter__(self):
        os.makedirs(self.home, exist_ok=True)
        with open(os.path.join(self.home, ".asoundrc"), "w") as conf:
            conf.write(self.asoundrc)
        try:
            self._start_xvfb()
            self._start_wineserver()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        with open(self.log_path("xvfb"), "w") as log:
            self._xvfb = processes.start(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten",
                 "tcp"], pass_fds=(write_end,), stdout=log, stderr=log,
                stdin=subprocess.DEVNULL)
        os.close(write_end)
        # Xvfb chooses a free display itself and writes its number once it accepts clients.
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                os.close(read_end)
                raise SessionError("Xvfb did not report a display within 15 s; see "
                                   + self.log_path("xvfb"))
            chunk = os.read(read_end, 16)
            if not chunk:
                os.close(read_end)
                raise SessionError("Xvfb ended before it reported a display; see "
                                   + self.log_path("xvfb"))
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def _server_listening(self):
        """Whether our wineserver has its socket up: the server works in a folder named for
        the prefix's device and inode (under a temporary folder whose name varies) and binds
        its socket there."""
        info = os.stat(self.prefix)
        try:
            folder = os.readlink(f"/proc/{self._server.pid}/cwd")
        except OSError:
            return False
        if (folder.endswith("/server-%x-%x" % (info.st_dev, info.st_ino))
                and os.path.exists(os.path.join(folder, "socket"))):
            self._server_folder = folder
            return True
        return False

    def _start_wineserver(self):
        # Started here, in the foreground and persistent, so that its process id is ours;
        # every Wine program of the session connects to it.
        with open(self.log_path("wineserver"), "w") as log:
            self._server = processes.start(["wineserver", "-f", "-p"], env=self.env(),
                                           stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 15
        while not self._server_listening():
            if self._server.poll() is not None or time.monotonic() > deadline:
                raise SessionError("wineserver did not come up; see "
                                   + self.log_path("wineserver"))
            time.sleep(0.05)

    # --- programs ------------------------------------------------------------------------

    def start(self, argv, log_name, stdin=subprocess.DEVNULL, stdout=None):
        """Starts a Windows program under Wine; its output goes to the named log unless
        `stdout` says otherwise."""
        with open(self.log_path(log_name), "a") as log:
            child = processes.start(["wine"] + argv, env=self.env(), cwd=self.workdir,
                                    stdout=stdout or log, stderr=log, stdin=stdin)
        self._children.append(child)
        return child

    def run(self, argv, seconds):
        """Runs a Windows console program to its end and returns (exit code, its output).
        The output goes through a file, not a pipe: Wine's service processes, started by the
        first program of a prefix, inherit the program's output and would hold a pipe open."""
        with tempfile.TemporaryFile(dir=self.workdir) as output:
            child = processes.start(["wine"] + argv, env=self.env(), cwd=self.workdir,
                                    stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=subprocess.DEVNULL)
            try:
                code = child.wait(seconds)
            except subprocess.TimeoutExpired:
                processes.stop(child)
                raise SessionError(f"{' '.join(argv)} did not end within {seconds} s") from None
            output.seek(0)
            return code, output.read().decode(errors="replace")

    # --- the end -------------------------------------------------------------------------

    def close(self):
        """Stops every process of the session by its id; raises if any survives."""
        try:
            for child in self._children:
                processes.stop(child)
            if self._server is not None:
                try:
                    # wineserver -k ends every process of this prefix, then the server itself.
                    subprocess.run(["wineserver", "-k"], env=self.env(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   timeout=15)
                except subprocess.TimeoutExpired:
                    pass  # the server is stopped by its id just below
                processes.stop(self._server)
                self._remove_server_folder()
            left = processes.pids_with_environment("WINEPREFIX", self.prefix)
            survivors = processes.kill_pids(left) if left else []
        finally:
            if self._xvfb is not None:
                processes.stop(self._xvfb)
            self._children, self._server, self._xvfb = [], None, None
        if left:
            raise SessionError(f"Wine processes {left} outlived the session"
                               + (f"; {survivors} could not be killed" if survivors else ""))

    def _remove_server_folder(self):
        """The server leaves its folder behind, in a temporary folder made for it alone."""
        if self._server_folder is None:
            return
        parent = os.path.dirname(self._server_folder)
        shutil.rmtree(self._server_folder, ignore_errors=True)
        try:
            os.rmdir(parent)  # only once it is empty, and the server may have removed it
        except OSError:
            pass
        self._server_folder = None


def copy_prefix(template, prefix):
    """A fresh prefix for one run, copied from a freshly booted template. The system DLL folders
    are never written by a program, so their files are hard links; all else is copied."""
    shared = {os.path.join(template, "drive_c", "windows", name)
              for name in ("system32", "syswow64", "winsxs")}
    if os.path.exists(prefix):
        shutil.rmtree(prefix)

    def copy_tree(source, target):
        os.makedirs(target)
        for entry in os.scandir(source):
            destination = os.path.join(target, entry.name)
            if entry.is_symlink():
                os.symlink(os.readlink(entry.path), destination)
            elif entry.is_dir():
                if entry.path in shared:
                    shutil.copytree(entry.path, destination, symlinks=True,
                                    copy_function=os.link)
                else:
                    copy_tree(entry.path, destination)
            else:
                shutil.copy2(entry.path, destination)

    copy_tree(template, prefix)
