"""A private GStreamer for each scenario: the plugin just built on GST_PLUGIN_PATH and a registry
file of the scenario's own, so that no stale registry decides what runs; and the real GStreamer
programs run with it, each within a time limit, so that a stall fails instead of hanging."""

import os
import subprocess

PLUGIN_FILE = "libgstzantor.so"
# Every scenario takes a second or two; a program still running after this has stalled.
TOOL_TIMEOUT = 60


class GstFailure(Exception):
    pass


def private_environment(plugin_dir, work):
    """The environment for GStreamer programs and for this process's own GStreamer."""
    plugin = os.path.join(plugin_dir, PLUGIN_FILE)
    if not os.path.isfile(plugin):
        raise GstFailure(
            f"the GStreamer plugin {plugin} was not built: install GStreamer's development "
            "files (scripts/install-deps.sh) and configure the build again")
    env = dict(os.environ)
    env["GST_PLUGIN_PATH"] = plugin_dir
    env["GST_REGISTRY"] = os.path.join(work, "registry.bin")
    return env


def run(command, env, cwd=None):
    """Runs a program to its end; its stdout and stderr as text, and its exit status."""
    try:
        done = subprocess.run(command, env=env, cwd=cwd, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=TOOL_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise GstFailure(f"{' '.join(command)} stalled: still running after {TOOL_TIMEOUT} s")
    if done.returncode < 0:
        raise GstFailure(f"{' '.join(command)} crashed with signal {-done.returncode}:\n"
                         f"{done.stderr.decode(errors='replace')}")
    return (done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace"),
            done.returncode)


def run_ok(command, env, cwd=None):
    """Runs a program that must succeed; its standard output."""
    out, err, status = run(command, env, cwd)
    if status != 0:
        raise GstFailure(f"{' '.join(command)} failed with status {status}:\n{out}{err}")
    return out
