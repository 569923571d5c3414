"""The installed library as its users get it: a release build installed into a staging prefix,
then programs of someone else's built against the staged tree through pkg-config and through
find_package(zantor), in C and in C++, and the installed fc14, its man page and bash completion.
`stage` makes the tree; every other scenario examines it.

    scenarios.py --source DIR --work DIR --demo examples/demo.fc4 SCENARIO
"""

import argparse
import ctypes
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

# What a pkg-config user, a CMake user and a desktop must find under the prefix.
INSTALLED_FILES = [
    "bin/fc14",
    "include/zantor/zantor.h",
    "lib/libzantor.a",
    "lib/libzantor.so",
    "lib/libzantor.so.1",
    "lib/pkgconfig/zantor.pc",
    "lib/cmake/zantor/zantorConfig.cmake",
    "lib/cmake/zantor/zantorConfigVersion.cmake",
    "lib/cmake/zantor/zantorTargets.cmake",
    "share/man/man1/fc14.1",
    "share/man/man3/zantor.3",
    "share/bash-completion/completions/fc14",
    "share/applications/fc14.desktop",
    "share/icons/hicolor/scalable/apps/fc14.svg",
    "share/metainfo/org.example.zantor.fc14.metainfo.xml",
    "share/mime/packages/zantor.xml",
    "share/doc/zantor/README.md",
    "share/doc/zantor/LICENSE",
    "share/doc/zantor/examples/render_wav.c",
]
MAN_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS",
                "FILES", "EXAMPLES", "SEE ALSO"]
LIBRARY_MAN_SECTIONS = ["NAME", "LIBRARY", "SYNOPSIS", "DESCRIPTION", "RETURN VALUE",
                        "ATTRIBUTES", "VERSIONS", "EXAMPLES", "FILES", "SEE ALSO"]
# The compilers of a consumer of the pkg-config file, for each language, with its warnings.
COMPILERS = {
    "C": ["cc", "-x", "c", "-std=c11"],
    "C++": ["c++", "-x", "c++", "-std=c++17"],
}
WARNINGS = ["-Wall", "-Wextra", "-Wpedantic", "-Werror"]
CONSUMER = Path(__file__).resolve().parent / "consumer"
# The headers as 1.1.0 and 1.2.0 released them: what programs built against those were linked
# to.
OLD_HEADER = Path(__file__).resolve().parent.parent / "abi" / "zantor-1.1.0.h"
HEADER_1_2 = Path(__file__).resolve().parent.parent / "abi" / "zantor-1.2.0.h"


class Failure(Exception):
    pass


def run(command, cwd=None, env=None):
    """Runs a command and returns what it printed; a failure shows the command and its output."""
    try:
        done = subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=280)
    except FileNotFoundError as missing:
        raise Failure(f"{command[0]} is not installed (scripts/install-deps.sh installs it): "
                      f"{missing}")
    if done.returncode != 0:
        raise Failure(f"{' '.join(map(str, command))} failed with {done.returncode}:\n"
                      f"{done.stdout}{done.stderr}")
    return done


def expect(condition, message):
    if not condition:
        raise Failure(message)


class Layout:
    def __init__(self, args):
        self.source = Path(args.source).resolve()
        self.work = Path(args.work).resolve()
        self.demo = Path(args.demo).resolve()
        self.build = self.work / "build"
        self.stage = self.work / "stage"
        self.consumers = self.work / "consumers"

    def header_version(self):
        text = (self.stage / "include/zantor/zantor.h").read_text()
        return re.search(r'#define ZANTOR_VERSION_STRING "([^"]+)"', text).group(1)


def dynamic_needs(program):
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]",
                      run(["readelf", "-d", str(program)]).stdout)


def check_consumer(layout, program, language, linkage, env=None):
    """Runs one consumer on the demo and checks its report and how it was linked."""
    version = layout.header_version()
    out = run([str(program), str(layout.demo)], env=env).stdout
    expect(out.startswith(f"{language}: zantor {version}, header {version}, peak "),
           f"{program} printed {out!r}")
    needs = dynamic_needs(program)
    if linkage == "shared":
        expect("libzantor.so.1" in needs, f"{program} does not load libzantor.so.1: {needs}")
    else:
        expect(not any(n.startswith("libzantor") for n in needs),
               f"{program} was to hold the library but loads {needs}")
    return out.strip()


def stage(layout):
    shutil.rmtree(layout.work, ignore_errors=True)
    layout.work.mkdir(parents=True)
    run(["cmake", "--preset", "package", "-B", str(layout.build)], cwd=layout.source)
    run(["cmake", "--build", str(layout.build), "-j2"])
    run(["cmake", "--install", str(layout.build), "--prefix", str(layout.stage)])


def files(layout):
    missing = [f for f in INSTALLED_FILES if not (layout.stage / f).exists()]
    expect(not missing, f"not installed under {layout.stage}: {missing}")
    lib = layout.stage / "lib"
    version = layout.header_version()
    expect(os.readlink(lib / "libzantor.so") == "libzantor.so.1",
           "libzantor.so does not point to libzantor.so.1")
    expect(os.readlink(lib / "libzantor.so.1") == f"libzantor.so.{version}",
           f"libzantor.so.1 does not point to libzantor.so.{version}")
    out = run([str(layout.stage / "bin/fc14"), "--version"]).stdout
    expect(out == f"fc14 {version}\n", f"the installed fc14 --version says {out!r}")


def exports(layout):
    """The shared library is libzantor.so.1 and exports exactly the functions of its header: those
    of 1.1 at the version ZANTOR_1 they had, those of 1.2 at ZANTOR_1.2, the rest at ZANTOR_1.3,
    and the four whose structs grew in 1.2 at ZANTOR_1 and ZANTOR_1.2, the current one the
    default."""
    library = layout.stage / "lib/libzantor.so.1"
    soname = re.findall(r"SONAME\s+(\S+)", run(["objdump", "-p", str(library)]).stdout)
    expect(soname == ["libzantor.so.1"], f"{library} has the SONAME {soname}")
    declared = set(re.findall(r"ZANTOR_API\s[^;]*?\b(zantor_\w+)\(",
                              (layout.stage / "include/zantor/zantor.h").read_text()))
    expect(len(declared) > 10, f"found only {sorted(declared)} in the header")
    symbols = run(["nm", "-D", "--defined-only", str(library)]).stdout.split("\n")
    # One line per symbol, "address type name@@version" (@@ for the default version, @ for an
    # older one); the version nodes are the names that are not functions.
    versions = {"ZANTOR_1", "ZANTOR_1.2", "ZANTOR_1.3"}
    exported = {(*line.split()[2].replace("@@", "@").split("@"), "@@" in line)
                for line in symbols if line.strip() and line.split()[2] not in versions}
    names = {name for name, _, _ in exported}
    expect(names == declared,
           f"exported but not declared: {sorted(names - declared)}; "
           f"declared but not exported: {sorted(declared - names)}")
    def calls(header):
        return set(re.findall(r"ZANTOR_API\s[^;]*?\b(zantor_\w+)\(", header.read_text()))

    old = calls(OLD_HEADER)
    of_1_2 = calls(HEADER_1_2)
    grown = {"zantor_open_with", "zantor_measure_passes", "zantor_tick_view_at",
             "zantor_summary_of"}
    expected = {(name, "ZANTOR_1", name not in grown) for name in old} | \
        {(name, "ZANTOR_1.2", True) for name in (of_1_2 - old) | grown} | \
        {(name, "ZANTOR_1.3", True) for name in declared - of_1_2}
    expect(exported == expected,
           f"exported at versions they should not have: {sorted(exported - expected)}; "
           f"missing: {sorted(expected - exported)}")


def pkg_config(layout):
    env = dict(os.environ, PKG_CONFIG_PATH=str(layout.stage / "lib/pkgconfig"))
    prefix = run(["pkg-config", "--variable=prefix", "zantor"], env=env).stdout.strip()
    expect(prefix == str(layout.stage), f"pkg-config found zantor under {prefix!r}")
    shared_flags = run(["pkg-config", "--cflags", "--libs", "zantor"], env=env).stdout.split()
    static_flags = run(["pkg-config", "--static", "--cflags", "--libs", "zantor"],
                       env=env).stdout.split()
    run_env = dict(os.environ, LD_LIBRARY_PATH=str(layout.stage / "lib"))
    out_dir = layout.consumers / "pkg-config"
    out_dir.mkdir(parents=True, exist_ok=True)
    for language, compiler in COMPILERS.items():
        # Shared, the usual way; static as `pkg-config --static` means it, a program that holds
        # every library it uses (-static), so that the archive and Libs.private are both tried.
        for linkage, flags in (("shared", shared_flags), ("static", ["-static"] + static_flags)):
            program = out_dir / f"consumer-{language}-{linkage}"
            run(compiler + WARNINGS + [str(CONSUMER / "consumer.c"), "-o", str(program)] + flags)
            if linkage == "static":
                kind = run(["file", "-b", str(program)]).stdout
                expect("statically linked" in kind, f"{program} is {kind}")
            report = check_consumer(layout, program, language, linkage, env=run_env)
            print(f"{program.name}: {report}")


def readme_example(layout):
    """The C example in the README's "Using the library" builds as it says and runs."""
    readme = (layout.source / "README.md").read_text()
    section = readme[readme.index("\n## Using the library\n"):]
    example = re.search(r"```c\n(.*?)```", section, re.DOTALL)
    expect(example, "the README's \"Using the library\" shows no C example")
    folder = layout.consumers / "readme"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "song.c").write_text(example.group(1))
    shutil.copyfile(layout.demo, folder / "song.fc4")
    env = dict(os.environ, PKG_CONFIG_PATH=str(layout.stage / "lib/pkgconfig"),
               LD_LIBRARY_PATH=str(layout.stage / "lib"))
    flags = run(["pkg-config", "--cflags", "--libs", "zantor"], env=env).stdout.split()
    run(COMPILERS["C"] + WARNINGS + ["song.c", "-o", "song"] + flags, cwd=folder)
    out = run(["./song"], cwd=folder, env=env).stdout
    expected = f"libzantor {layout.header_version()} rendered 22050 samples\n"
    expect(out == expected, f"the README's example printed {out!r}, not {expected!r}")


def cmake_package(layout):
    for language, cmake_language in (("C", "C"), ("C++", "CXX")):
        build = layout.consumers / f"cmake-{cmake_language}"
        shutil.rmtree(build, ignore_errors=True)
        run(["cmake", "-S", str(CONSUMER), "-B", str(build),
             f"-DCONSUMER_LANGUAGE={cmake_language}", f"-DCMAKE_PREFIX_PATH={layout.stage}",
             "-DCMAKE_BUILD_TYPE=Release"])
        found = re.search(r"^zantor_DIR:PATH=(.*)$", (build / "CMakeCache.txt").read_text(),
                          re.MULTILINE)
        expect(found and found.group(1) == str(layout.stage / "lib/cmake/zantor"),
               f"find_package(zantor) found {found.group(1) if found else 'nothing'}")
        run(["cmake", "--build", str(build)])
        for linkage in ("shared", "static"):
            program = build / f"consumer_{linkage}"
            report = check_consumer(layout, program, language, linkage)
            print(f"{build.name}/{program.name}: {report}")


def shown_man_page(layout, path, sections, what):
    """The staged man page at `path` as man shows it 80 columns wide, once it shows without a
    warning, with every one of `sections` and this version's name."""
    page_file = layout.stage / path
    page = run(["man", "--warnings", "-l", str(page_file)],
               env=dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat"))
    expect(page.stderr == "", f"man -l {page_file} warns:\n{page.stderr}")
    text = page.stdout
    missing = [s for s in sections if not re.search(rf"^{s}$", text, re.MULTILINE)]
    expect(not missing, f"{what} has no section {missing}:\n{text}")
    version = layout.header_version()
    expect(f"zantor {version}" in text, f"{what} is not of version {version}")
    return text


def man_page(layout):
    """fc14's man page shows without warnings, has the usual sections, names this version and
    every option that fc14 --help gives."""
    text = shown_man_page(layout, "share/man/man1/fc14.1", MAN_SECTIONS, "the man page")
    options = text[text.index("\nOPTIONS\n"):text.index("\nEXIT STATUS\n")]
    help_options = set(re.findall(r"(?<![\w-])(-[a-z]|--[a-z]+)\b",
                                  fc14_help(layout.stage / "bin/fc14")))
    missing = [o for o in sorted(help_options) if not re.search(rf"(?<![\w-]){o}\b", options)]
    expect(not missing, f"fc14 --help lists options the man page's OPTIONS lack: {missing}")
    # --filter's entry names the filters the library has, and no other.
    entry = re.search(r"^ {7}--filter F\n(.*?)\n {7}-", options, re.MULTILINE | re.DOTALL)
    expect(entry, "the man page's OPTIONS have no --filter F")
    named = re.findall(r"\b(none|a\d+(?:-led)?)\b", entry.group(1))
    _, filters = library_names(layout)
    expect(sorted(set(named)) == sorted(filters),
           f"the man page's --filter names {sorted(set(named))}, the library {filters}")
    # --format's entry names every format fc14 writes, and -o's every extension that asks for one.
    formats, extensions = output_formats(layout.stage / "bin/fc14")
    entry = re.search(r"^ {7}--format T(.*?)\n {7}-", options, re.MULTILINE | re.DOTALL)
    expect(entry, "the man page's OPTIONS have no --format T")
    listed = re.match(r"\s*\(render\)\s+(.*?),?\s+whatever", entry.group(1), re.DOTALL)
    expect(listed, f"the man page's --format does not begin with its formats:{entry.group(1)}")
    named = [word for word in re.findall(r"\b[a-z]+\b", listed.group(1)) if word != "or"]
    expect(named == formats, f"the man page's --format names {named}, fc14 --help {formats}")
    entry = re.search(r"^ {7}-o OUT(.*?)\n {7}-", options, re.MULTILINE | re.DOTALL)
    expect(entry, "the man page's OPTIONS have no -o OUT")
    missing = [e for e in extensions if e not in entry.group(1)]
    expect(not missing, f"the man page's -o lacks the extensions {missing}")
    limits = header_limits(layout)
    check_statements("the man page", text, [
        ("the synopsis' formats", r"\[--format ([a-z]+(?:\|[a-z]+)+)", str, "|".join(formats)),
        ("the names a batch gives", r"names its files ((?:\.\w+, )*\.\w+ or \.\w+)\.", words,
         [f".{name}" for name in formats]),
        ("the names a batch gives, again", r"the format's extension, (\.\w+), or "
         r"((?:\.\w+, )*\.\w+ or \.\w+) with --format", words,
         ([f".{formats[0]}"], [f".{name}" for name in formats[1:]])),
        ("the exact sound's rate", r"(\d+) Hz mono|mono, (\d+) Hz", int,
         limits["ZANTOR_EXACT_RATE"]),
        ("the hi-fi rates", r"rate, (\d+) to (\d+) Hz \(default (\d+)\)", int,
         (limits["ZANTOR_HIFI_LOWEST_RATE"], limits["ZANTOR_HIFI_HIGHEST_RATE"],
          limits["ZANTOR_HIFI_DEFAULT_RATE"])),
        ("the default separation", r"to 100 \(hard left and right\); default (\d+)", int,
         limits["ZANTOR_HIFI_DEFAULT_SEPARATION"]),
        ("the gains", r"gain in dB, (-?\d+) to \+(\d+) \(default (-?\d+)\)", int,
         (limits["ZANTOR_GAIN_LOWEST"], limits["ZANTOR_GAIN_HIGHEST"],
          limits["ZANTOR_GAIN_DEFAULT"])),
    ])


def header_limits(layout):
    """The numbers the staged header defines, by name: {"ZANTOR_EXACT_RATE": 22050, ...}."""
    header = (layout.stage / "include/zantor/zantor.h").read_text()
    return {name: int(value) for name, value in
            re.findall(r"^#define (ZANTOR_\w+) \(?(-?\d+)\)?$", header, re.MULTILINE)}


def words(text):
    """The names of a list as a text gives them ("`a500`, `a1200` or `none`"), in its order."""
    return [word.strip("`") for word in re.split(r",\s+(?:and\s+|or\s+)?|\s+(?:and|or)\s+", text)]


def check_statements(where, text, cases):
    """Each case (what, pattern, convert, expected) finds a list or a limit in `text`, at least
    once; convert turns each group the pattern matched into what it states, and every place must
    state what the library or fc14 has: a pattern with several groups states a tuple, and where
    it has alternatives, the group that matched counts. `text` is taken with its white space as
    one space, except by the cases whose pattern begins with (?m), which read its lines."""
    wrong = []
    flowing = " ".join(text.split())
    for what, pattern, convert, expected in cases:
        within = text if pattern.startswith("(?m)") else flowing
        found = []
        for match in re.finditer(pattern, within):
            stated = tuple(convert(group.replace("\u2212", "-")) for group in match.groups()
                           if group is not None)
            found.append(stated[0] if len(stated) == 1 else stated)
        if not found:
            wrong.append(f"  {what}: stated nowhere (/{pattern}/)")
        wrong += [f"  {what}: {stated!r}, where it is {expected!r}" for stated in found
                  if stated != expected]
    expect(not wrong, f"{where} states lists or limits that are not so:\n" + "\n".join(wrong))


def readme_lists(layout):
    """The README that is installed states the library's filters and sounds, fc14's formats and
    the names that ask for them, and the library's rates, gains and largest module, wherever it
    lists them."""
    text = (layout.stage / "share/doc/zantor/README.md").read_text()
    formats, extensions = output_formats(layout.stage / "bin/fc14")
    sounds, filters = library_names(layout)
    limits = header_limits(layout)
    size_limit = re.search(r'#define ZANTOR_MODULE_SIZE_LIMIT_TEXT "([^"]+)"',
                           (layout.source / "src/replay/module_size_limit.h").read_text())
    check_statements("the README", text, [
        # The filters' table, a row a filter that --filter adds.
        ("the filters measured", r"(?m)^\| filter +\|.*\n\|[-|]+\n((?:^\| `[\w-]+` +\|.*\n)+)",
         lambda rows: re.findall(r"(?m)^\| `([\w-]+)`", rows), filters[1:]),
        ("the formats --format takes", r"--format ([a-z]+(?:\|[a-z]+)+)", str, "|".join(formats)),
        ("the names that ask for a format", r"in ((?:`\.\w+`(?:, | or ))+`\.\w+`) \(in any case\)",
         words, extensions),
        ("the filters --filter adds", r"`--filter` adds the machine's output circuits: (.*?); "
         r"`\w+` is the default", lambda part: re.findall(r"`([\w-]+)`", part), filters[1:]),
        ("the default filter", r"; `(\w+)` is the default", str, filters[0]),
        ("the web player's filters", r"with its filter \(([^)]*)\)", words, filters),
        ("the decoder's sounds", r"`sound`, `(\w+)` \(.*?\) or `(\w+)`", str, tuple(sounds)),
        ("the exact sound's rate", r"(\d+) Hz,? mono", int, limits["ZANTOR_EXACT_RATE"]),
        ("the rates of a pass", r"`samples` \((\d+) a second\), `ticks` \((\d+) a second\)", int,
         (limits["ZANTOR_EXACT_RATE"], limits["ZANTOR_TICK_RATE"])),
        ("the hi-fi default rate", r"hi-fi: (\d+) Hz stereo", int,
         limits["ZANTOR_HIFI_DEFAULT_RATE"]),
        ("the hi-fi rates", r"rates from (\d+) to (\d+)", int,
         (limits["ZANTOR_HIFI_LOWEST_RATE"], limits["ZANTOR_HIFI_HIGHEST_RATE"])),
        ("the default separation", r"to 100 \(hard\), default (\d+)", int,
         limits["ZANTOR_HIFI_DEFAULT_SEPARATION"]),
        ("the gains", r"([-\u2212]\d+) to \+(\d+)", int,
         (limits["ZANTOR_GAIN_LOWEST"], limits["ZANTOR_GAIN_HIGHEST"])),
        ("the largest module", r"at most (\d+ MiB)", str, size_limit.group(1)),
    ])


def library_names(layout):
    """The names of the sounds and of the filters, as the staged library lists them."""
    library = ctypes.CDLL(str(layout.stage / "lib/libzantor.so.1"))
    library.zantor_sound_name.restype = ctypes.c_char_p
    library.zantor_filter_name.restype = ctypes.c_char_p
    sounds = [library.zantor_sound_name(i).decode() for i in range(library.zantor_sound_count())]
    filters = [library.zantor_filter_name(i).decode()
               for i in range(library.zantor_filter_count())]
    return sounds, filters


def library_manual(layout):
    """man 3 zantor: shown without a warning, naming every function and status of the installed
    header and every filter and sound of the installed library, with an example that builds
    through pkg-config and prints what the page says it prints."""
    text = shown_man_page(layout, "share/man/man3/zantor.3", LIBRARY_MAN_SECTIONS,
                          "the library's man page")

    header = (layout.stage / "include/zantor/zantor.h").read_text()
    synopsis = text[text.index("\nSYNOPSIS\n"):text.index("\nDESCRIPTION\n")]
    functions = set(re.findall(r"ZANTOR_API\s[^;]*?\b(zantor_\w+)\(", header))
    missing = sorted(f for f in functions if not re.search(rf"\b{f}\(", synopsis))
    expect(not missing, f"the library's man page's SYNOPSIS lacks {missing}")
    returns = text[text.index("\nRETURN VALUE\n"):text.index("\nATTRIBUTES\n")]
    statuses = set(re.findall(r"^\s+(ZANTOR_(?:OK|ERROR_\w+)) = ", header, re.MULTILINE))
    missing = sorted(s for s in statuses if s not in returns)
    expect(not missing, f"the library's man page's RETURN VALUE lacks {missing}")

    # The names the page lists, as the installed library gives them.
    sounds, filters = library_names(layout)
    names = sounds + filters
    description = text[text.index("\nDESCRIPTION\n"):text.index("\nRETURN VALUE\n")]
    listed = re.search(r"as a user types them\s+\(([^)]*)\)", description)
    expect(listed, "the library's man page lists no names of sounds and filters")
    expect(re.split(r"[,;]\s+", " ".join(listed.group(1).split())) == names,
           f"the library's man page lists the names ({listed.group(1)}), the library {names}")

    source = (layout.stage / "share/man/man3/zantor.3").read_text()
    blocks = re.findall(r"^\.EX\n(.*?)^\.EE\n", source, re.MULTILINE | re.DOTALL)
    expect(len(blocks) == 2, "the library's man page has not a program and how to run it")
    program = blocks[0].replace("\\e", "\\").replace("\\-", "-")
    expected = blocks[1].strip().split("\n")[-1]
    folder = layout.consumers / "manual"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "second.c").write_text(program)
    env = dict(os.environ, PKG_CONFIG_PATH=str(layout.stage / "lib/pkgconfig"),
               LD_LIBRARY_PATH=str(layout.stage / "lib"))
    flags = run(["pkg-config", "--cflags", "--libs", "zantor"], env=env).stdout.split()
    run(COMPILERS["C"] + WARNINGS + ["second.c", "-o", "second"] + flags, cwd=folder)
    out = run(["./second", str(layout.demo)], cwd=folder, env=env).stdout
    expect(out == expected + "\n", f"the man page's example printed {out!r}, not {expected!r}")


def fc14_help(fc14):
    return run([str(fc14), "--help"]).stdout


def output_formats(fc14):
    """The formats fc14 render writes, as its --help lists them for --format, and the extensions
    of the names that ask for them, as its -o line lists them; both come from its table of
    formats."""
    help_text = run([str(fc14), "render", "--help"]).stdout
    formats = re.search(r"--format ([a-z|]+)(?: \||\])", help_text)
    expect(formats, f"fc14 render --help lists no formats:\n{help_text}")
    named = re.search(r"^  -o OUT +[^\n]*?((?:OUT\.\w+(?:, | or |;))+)", help_text, re.MULTILINE)
    expect(named, f"fc14 render --help names no extensions for -o:\n{help_text}")
    return formats.group(1).split("|"), re.findall(r"OUT(\.\w+)", named.group(1))


def command_options(help_text, command):
    """The options that fc14 --help gives for one command: its usage lines (one file, and a
    batch), LENGTH and SOUND, and the --help that every command takes."""
    # A long usage goes on in lines of its own that begin with an option in brackets.
    usages = re.findall(rf"^(?:usage:)?\s+fc14 {command} (.*(?:\n +\[.*)*)$", help_text,
                        re.MULTILINE)
    expect(usages, f"fc14 --help has no usage line for {command}")
    line = " ".join(usages)
    for part in ("LENGTH", "SOUND"):
        if f"[{part}]" in line:
            line += " " + re.search(rf"^{part}: (.*)$", help_text, re.MULTILINE).group(1)
    return set(re.findall(r"(?<![\w-])(-[a-z]|--[a-z]+)\b", line)) | {"--help"}


def complete(script, folder, words):
    """What bash completes for the command line `words`, the last of them being completed."""
    shell = ('source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _fc14; '
             'printf "%s\\n" "${COMPREPLY[@]}"')
    out = run(["bash", "--norc", "--noprofile", "-c", shell, str(script)] + words,
              cwd=folder).stdout
    return {line for line in out.split("\n") if line}


def completion(layout):
    script = layout.stage / "share/bash-completion/completions/fc14"
    folder = layout.work / "completion"
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "my songs").mkdir(parents=True)
    formats, extensions = output_formats(layout.stage / "bin/fc14")
    # A file of each extension that asks for a format, one of them in upper case.
    outputs = {f"take{extension}" for extension in extensions[1:]} | {f"TAKE{extensions[0].upper()}"}
    for name in ("song.fc4", "Other.FC4", "notes.txt", "list.m3u", "live.M3U8", *outputs):
        (folder / name).write_bytes(b"")
    help_text = fc14_help(layout.stage / "bin/fc14")
    cases = [
        (["fc14", ""], {"render", "play", "info", "--help", "--version"}),
        (["fc14", "re"], {"render"}),
        (["fc14", "render", "-"], command_options(help_text, "render")),
        (["fc14", "play", "-"], command_options(help_text, "play")),
        (["fc14", "play", "--q"], {"--quiet"}),
        (["fc14", "info", "-"], command_options(help_text, "info")),
        (["fc14", "render", ""], {"song.fc4", "Other.FC4", "my songs"}),
        (["fc14", "play", "song.fc4", ""],
         {"song.fc4", "Other.FC4", "my songs", "list.m3u", "live.M3U8"}),
        (["fc14", "play", "my"], {"my songs"}),
        (["fc14", "info", "n"], {"notes.txt"}),
        (["fc14", "render", "song.fc4", "-o", ""], outputs | {"my songs"}),
        (["fc14", "render", "song.fc4", "--seconds", ""], set()),
        (["fc14", "render", "song.fc4", "-d", ""], {"my songs"}),
        (["fc14", "render", "song.fc4", "--format", ""], set(formats)),
        (["fc14", "render", "song.fc4", "--filter", "a5"], {"a500", "a500-led"}),
        (["fc14", "render", "song.fc4", "--filter", ""], set(library_names(layout)[1])),
        (["fc14", "play", "song.fc4", "--filter", ""], set(library_names(layout)[1])),
        (["fc14", "info", "song.fc4", "--filter", "a1"], {"a1200", "a1200-led"}),
        (["fc14", "render", "song.fc4", "-j", ""], set()),
        (["fc14", "play", "song.fc4", "--mute", ""], set()),
        (["fc14", "tune", ""], set()),
    ]
    wrong = []
    for words, expected in cases:
        got = complete(script, folder, words)
        if got != expected:
            wrong.append(f"  {' '.join(words)!r}: {sorted(got)}, expected {sorted(expected)}")
    expect(not wrong, "bash completes\n" + "\n".join(wrong))


SCENARIOS = {
    "stage": stage,
    "files": files,
    "exports": exports,
    "pkg_config": pkg_config,
    "readme_example": readme_example,
    "library_manual": library_manual,
    "cmake_package": cmake_package,
    "man_page": man_page,
    "readme_lists": readme_lists,
    "completion": completion,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("scenario", choices=SCENARIOS)
    args = parser.parse_args()
    try:
        SCENARIOS[args.scenario](Layout(args))
    except Failure as failure:
        print(f"FAILED {args.scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"{args.scenario}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
