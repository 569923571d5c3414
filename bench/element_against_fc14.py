"""What the GStreamer element costs beside fc14 render: the same hour of the demo decoded by
zantordec in gst-launch-1.0 and rendered by fc14 render, both into /dev/null, both pinned to one
core, in alternated pairs. Prints, for each sound, the median time of each program (wall and
processor time) and the median of the pairs' ratios with the lowest and highest ratio, so that a
reader sees how noisy the machine was.

    python3 bench/element_against_fc14.py --build build/release [--pairs 9] [--core 3]
"""

import argparse
import os
import statistics
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "..", "examples", "demo.fc4")
# Both programs stop at an hour, the longest that a length of passes measures.
HOUR_OF_PASSES = "1000"

SOUNDS = [
    # (what, fc14 render's sound options, the element's properties, what follows it)
    ("exact sound", [], [], []),
    ("exact sound through audioconvert and caps, as a player links it", [], [],
     ["!", "audioconvert", "!", "audio/x-raw,format=S16LE,rate=22050,channels=1"]),
    ("hi-fi 48000 Hz stereo", ["--hifi", "--rate", "48000"], ["sound=hifi"],
     ["!", "audio/x-raw,rate=48000,channels=2"]),
]


def timed(command, env):
    """Runs a program to its end; its wall time and processor time (user and system) in s."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"{' '.join(command)} failed with status {status}")
    return wall, usage.ru_utime + usage.ru_stime


def spread(ratios):
    return f"{statistics.median(ratios):.3f} (from {min(ratios):.3f} to {max(ratios):.3f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="a build folder, such as build/release")
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--core", default="3", help="the core both programs are pinned to")
    options = parser.parse_args()
    env = dict(os.environ)
    env["GST_PLUGIN_PATH"] = os.path.join(os.path.abspath(options.build), "gst")
    env["GST_REGISTRY"] = os.path.join(os.path.abspath(options.build), "bench-registry.bin")
    pin = ["taskset", "-c", options.core]
    fc14 = os.path.join(options.build, "bin", "fc14")
    for what, render_options, properties, caps in SOUNDS:
        tool = pin + [fc14, "render", DEMO, "--loops", HOUR_OF_PASSES, "--raw", "-o", "/dev/null",
                      *render_options]
        element = pin + ["gst-launch-1.0", "-q", "filesrc", f"location={DEMO}", "!", "zantordec",
                         f"passes={HOUR_OF_PASSES}", *properties, *caps, "!", "filesink",
                         "location=/dev/null"]
        timed(element, env)  # builds the registry, so that no pair pays for it
        runs = {"fc14": [], "zantordec": []}
        for pair in range(options.pairs):
            # Alternated, so that a slow spell of the machine falls on both in turn.
            order = [("fc14", tool), ("zantordec", element)]
            for name, command in order if pair % 2 == 0 else reversed(order):
                runs[name].append(timed(command, env))
        print(f"{what}, an hour, {options.pairs} pairs on core {options.core}:")
        for name, times in runs.items():
            print(f"  {name:10} wall {statistics.median(t[0] for t in times):.3f} s, "
                  f"processor {statistics.median(t[1] for t in times):.3f} s")
        for index, kind in enumerate(("wall", "processor")):
            ratios = [e[index] / t[index] for e, t in zip(runs["zantordec"], runs["fc14"])]
            print(f"  zantordec / fc14 render, {kind} time: {spread(ratios)}")


if __name__ == "__main__":
    main()
