"""The shared library's backward compatibility with the releases before it, 1.1.0 and 1.2.0.

    check_abi.py consumer --program consumer_1_1 --library DIR --demo examples/demo.fc4
        runs the program built against the 1.1.0 header with the library in DIR, after making
        sure it was bound to 1.1.0's symbol versions and to nothing newer;
    check_abi.py compare --library libzantor.so.X.Y.Z --headers include --work DIR
        dumps the library's ABI (abi-dumper, from its debug information) and has
        abi-compliance-checker hold it to the committed dump of each release, zantor-1.1.0.abi
        and zantor-1.2.0.abi: the binary compatibility with each must be 100 %;
    check_abi.py dump --library libzantor.so.1.2.0 --headers include --output zantor-1.2.0.abi
        made such a dump, from a debug build of the release (the commit that released it).
"""

import argparse
import re
import subprocess
import sys
from pathlib import Path

BASELINES = {version: Path(__file__).resolve().parent / f"zantor-{version}.abi"
             for version in ("1.1.0", "1.2.0")}


class Failure(Exception):
    pass


def run(command, env=None):
    try:
        done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=280)
    except FileNotFoundError as missing:
        raise Failure(f"{command[0]} is not installed (scripts/install-deps.sh installs it): "
                      f"{missing}")
    return done


def library_version(library):
    found = re.search(r"\.so\.(\d+\.\d+\.\d+)$", str(library))
    if not found:
        raise Failure(f"{library} is not named libzantor.so.X.Y.Z")
    return found.group(1)


def dump(library, headers, output):
    done = run(["abi-dumper", str(library), "-o", str(output), "-lver", library_version(library),
                "-public-headers", str(headers), "-sort"])
    # A library without debug information is refused here ("can't find debug info"): it holds
    # no types to compare.
    if done.returncode != 0 or not Path(output).exists():
        raise Failure(f"abi-dumper failed on {library}:\n{done.stdout}{done.stderr}")


def compare(args):
    work = Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    current = work / f"zantor-{library_version(args.library)}.abi"
    dump(args.library, args.headers, current)
    for version, baseline in BASELINES.items():
        report = work / f"compatibility-{version}.html"
        done = run(["abi-compliance-checker", "-l", "zantor", "-old", str(baseline),
                    "-new", str(current), "-binary", "-report-path", str(report)])
        found = re.search(r"^Binary compatibility: ([\d.]+)%$", done.stdout, re.MULTILINE)
        if done.returncode != 0 or not found or found.group(1) != "100":
            raise Failure(f"abi-compliance-checker finds the library not backward compatible "
                          f"with {version} (report: {report}):\n{done.stdout}{done.stderr}")
        print(f"{version}: {found.group(0)}")


def consumer(args):
    needs = run(["readelf", "--version-info", "--wide", args.program]).stdout
    # The "Version needs" section, one "Name: VERSION" line for each version the program needs.
    wanted = set(re.findall(r"Name: (ZANTOR_[\d.]+)", needs))
    if wanted != {"ZANTOR_1"}:
        raise Failure(f"{args.program} needs the versions {sorted(wanted)} of libzantor, not "
                      f"ZANTOR_1 alone: it was not linked as 1.1.0 links")
    done = run([args.program, args.demo], env={"LD_LIBRARY_PATH": args.library})
    if done.returncode != 0:
        raise Failure(f"{args.program} failed against {args.library}:\n{done.stdout}"
                      f"{done.stderr}")
    expected = r"^zantor (\d+\.\d+\.\d+), header 1\.1\.0\n$"
    if not re.match(expected, done.stdout) or done.stdout.startswith("zantor 1.1.0"):
        raise Failure(f"{args.program} printed {done.stdout!r}: it did not run with the "
                      f"library under test")
    print(done.stdout.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    consumer_command = commands.add_parser("consumer")
    consumer_command.add_argument("--program", required=True)
    consumer_command.add_argument("--library", required=True)
    consumer_command.add_argument("--demo", required=True)
    compare_command = commands.add_parser("compare")
    compare_command.add_argument("--library", required=True)
    compare_command.add_argument("--headers", required=True)
    compare_command.add_argument("--work", required=True)
    dump_command = commands.add_parser("dump")
    dump_command.add_argument("--library", required=True)
    dump_command.add_argument("--headers", required=True)
    dump_command.add_argument("--output", required=True)
    args = parser.parse_args()
    try:
        if args.command == "consumer":
            consumer(args)
        elif args.command == "compare":
            compare(args)
        else:
            dump(args.library, args.headers, args.output)
    except Failure as failure:
        print(f"FAILED {args.command}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
