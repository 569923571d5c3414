"""Starting and stopping the processes of a run by their ids. Every child is tied to the
harness's life: if the harness is killed, the kernel sends it SIGTERM."""

import ctypes
import os
import signal
import subprocess
import time

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def start(argv, **kwargs):
    """Starts `argv` as a child that dies with the harness."""
    return subprocess.Popen(argv, preexec_fn=_die_with_parent, **kwargs)


def stop(process, seconds=5.0):
    """Ends `process` by its id: SIGTERM, then SIGKILL if it outlives `seconds`."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(seconds)


def pids_with_environment(name, value):
    """Ids of the processes whose environment holds name=value: the Wine processes of one prefix
    carry its WINEPREFIX, whoever started them."""
    wanted = f"{name}={value}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue  # gone meanwhile, or not ours to read
    return [pid for pid in found if pid != os.getpid()]


def kill_pids(pids, seconds=5.0):
    """SIGKILLs each listed process by its id and waits until all are gone."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        alive = [pid for pid in pids if os.path.exists(f"/proc/{pid}")
                 and not _is_zombie(pid)]
        if not alive:
            return []
        time.sleep(0.05)
    return alive


def _is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True
