"""The Debian packages as a Debian user gets them: debian/ built with dpkg-buildpackage from a copy
of the tree, checked by lintian and by what each package must hold, then installed with apt-get
on this machine, used (fc14, a pkg-config and a CMake consumer, GStreamer) and purged again.

    debian_packages.py --source DIR --work DIR --fc14 FC14 --homepage URL SCENARIO

`sources` reads the tree only; `build` makes the packages in WORK; `contents` examines them;
`installed` installs them (as root, or through sudo), uses them and purges them, also when a
check fails, and then checks that nothing of them is left.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

PACKAGES = ["libzantor1", "libzantor-dev", "fc14", "gstreamer1.0-zantor"]
# What each package holds, its doc folder aside ({lib} is the multiarch library folder,
# {version} the library's version).
HOLDS = {
    "libzantor1": [
        "{lib}/libzantor.so.1",
        "{lib}/libzantor.so.{version}",
    ],
    "libzantor-dev": [
        "/usr/include/zantor/zantor.h",
        "{lib}/libzantor.so",
        "{lib}/libzantor.a",
        "{lib}/pkgconfig/zantor.pc",
        "{lib}/cmake/zantor/zantorConfig.cmake",
        "{lib}/cmake/zantor/zantorConfigVersion.cmake",
        "{lib}/cmake/zantor/zantorTargets.cmake",
        "{lib}/cmake/zantor/zantorTargets-none.cmake",
        "/usr/share/doc/libzantor-dev/examples/render_wav.c",
        "/usr/share/man/man3/zantor.3.gz",
    ],
    "fc14": [
        "/usr/bin/fc14",
        "/usr/share/man/man1/fc14.1.gz",
        "/usr/share/bash-completion/completions/fc14",
        "/usr/share/mime/packages/zantor.xml",
        "/usr/share/applications/fc14.desktop",
        "/usr/share/icons/hicolor/scalable/apps/fc14.svg",
        "/usr/share/metainfo/org.example.zantor.fc14.metainfo.xml",
        "/usr/share/doc/fc14/README.md.gz",
        "/usr/share/doc/fc14/examples/demo.fc4",
    ],
    "gstreamer1.0-zantor": [
        "{lib}/gstreamer-1.0/libgstzantor.so",
        "/usr/share/metainfo/org.example.zantor.gstreamer.metainfo.xml",
    ],
}
# Every package also holds these, in its own doc folder.
DOCS = ["copyright", "changelog.gz"]
# The ELF files, each of which must be built with the hardening flags.
PROGRAMS = ["/usr/bin/fc14", "{lib}/libzantor.so.{version}", "{lib}/gstreamer-1.0/libgstzantor.so"]
# Control fields, as `dpkg-deb -f` prints them.
FIELDS = {
    "libzantor1": {"Section": "libs", "Multi-Arch": "same"},
    "libzantor-dev": {"Section": "libdevel", "Multi-Arch": "same",
                      "Depends": "libzantor1 (= {version})"},
    "fc14": {"Section": "sound", "Recommends": "bash-completion"},
    "gstreamer1.0-zantor": {"Section": "sound", "Multi-Arch": "same"},
}
# What a desktop's missing-codec installer looks for in the plugin's package.
GSTREAMER_FIELDS = [r"Gstreamer-Version: 1\.\d+", r"Gstreamer-Elements: zantordec, zantorhifidec",
                    r"Gstreamer-Decoders: audio/x-fc14"]
# The only packages that the library itself needs: a program built against it needs no more.
LIBRARY_NEEDS = {"libc6", "libgcc-s1", "libstdc++6"}
CONSUMER = Path(__file__).resolve().parent.parent / "install" / "consumer"
MIME_TYPE_FILE = Path("/usr/share/mime/audio/x-fc14.xml")
MIME_CACHE = Path("/usr/share/applications/mimeinfo.cache")
# apt-get and dpkg wait this long for another program's lock on the package database.
LOCK_WAIT = "300"


class Failure(Exception):
    pass


def run(command, cwd=None, env=None, timeout=280, check=True):
    """Runs a command and returns it done; a failure shows the command and its output."""
    try:
        done = subprocess.run([str(c) for c in command], cwd=cwd, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=timeout)
    except FileNotFoundError as missing:
        raise Failure(f"{command[0]} is not installed (scripts/install-deps.sh installs it): "
                      f"{missing}")
    if check and done.returncode != 0:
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
        self.fc14 = Path(args.fc14).resolve()
        self.homepage = args.homepage
        self.tree = self.work / "tree"
        self.demo = self.source / "examples/demo.fc4"

    def version(self):
        text = (self.source / "include/zantor/zantor.h").read_text()
        return re.search(r'#define ZANTOR_VERSION_STRING "([^"]+)"', text).group(1)

    def deb(self, package):
        found = sorted(self.work.glob(f"{package}_*.deb"))
        expect(len(found) == 1, f"expected one {package}_*.deb in {self.work}: run the "
                                f"package.debian_build test first; found {found}")
        return found[0]

    def paths(self, templates):
        lib = "/usr/lib/" + run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"]).stdout.strip()
        return [t.format(lib=lib, version=self.version()) for t in templates]


def changelog_version(layout):
    return run(["dpkg-parsechangelog", "-l", layout.source / "debian/changelog", "-S",
                "Version"]).stdout.strip()


def control_paragraphs(layout):
    text = (layout.source / "debian/control").read_text()
    return [dict(re.findall(r"^([\w-]+):\s*((?:.*)(?:\n[ \t].*)*)", block, re.MULTILINE))
            for block in text.strip().split("\n\n")]


def sources(layout):
    """What the tree states in more than one place agrees: the version of the changelog and the
    header, the build dependencies and scripts/install-deps.sh, the home page of debian/control,
    CMake's project and the AppStream files."""
    version = layout.version()
    logged = changelog_version(layout)
    expect(logged == version,
           f"debian/changelog's newest entry is {logged}, the header's ZANTOR_VERSION_STRING is "
           f"{version}: add an entry for {version} at the top of debian/changelog")

    source = control_paragraphs(layout)[0]
    needed = {re.match(r"[\w.+-]+", d.strip()).group(0).removesuffix(":any")
              for d in source["Build-Depends"].split(",") if d.strip()}
    needed.discard("debhelper-compat")
    script = (layout.source / "scripts/install-deps.sh").read_text()
    block = re.search(r"^packages=\((.*?)^\)", script, re.MULTILINE | re.DOTALL)
    expect(block, "scripts/install-deps.sh has no list packages=( ... )")
    listed = {word for line in block.group(1).splitlines()
              for word in line.split("#")[0].split()}
    expect(needed <= listed, f"debian/control builds with {sorted(needed - listed)}, which "
                             "scripts/install-deps.sh does not install")
    expect("debhelper" in listed, "scripts/install-deps.sh does not install debhelper")

    expect(source["Homepage"] == layout.homepage,
           f"debian/control's Homepage is {source['Homepage']}, CMake's project has "
           f"{layout.homepage}")
    for path in sorted(layout.source.glob("*/*.metainfo.xml")):
        urls = re.findall(r'<url type="homepage">([^<]*)</url>', path.read_text())
        expect(urls == [layout.homepage], f"{path} names the home page {urls}")


def new_symbols(log):
    """The symbols a check-level-4 dpkg-gensymbols found that the symbols file lacks."""
    return re.findall(r"^\+ (\S+@\S+) ", log, re.MULTILINE)


def build(layout):
    """dpkg-buildpackage -us -uc -b in a copy of the tree's files, so that the tree itself gets
    no build folders; the packages land in WORK."""
    shutil.rmtree(layout.work, ignore_errors=True)
    layout.tree.mkdir(parents=True)
    listed = run(["git", "-C", layout.source, "ls-files", "--cached", "--others",
                  "--exclude-standard", "-z"]).stdout
    for name in filter(None, listed.split("\0")):
        source = layout.source / name
        if source.is_file():
            (layout.tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, layout.tree / name, follow_symlinks=False)
    jobs = min(6, os.cpu_count() or 1)
    env = dict(os.environ, DEB_BUILD_OPTIONS=f"parallel={jobs}")
    done = run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=layout.tree, env=env, timeout=600,
               check=False)
    log = done.stdout + done.stderr
    (layout.work / "build.log").write_text(log)
    added = new_symbols(log)
    expect(not added, f"the library exports {added}, which debian/libzantor1.symbols does not "
                      "list: add each with the version that brought it (the full log is "
                      f"{layout.work / 'build.log'})")
    expect(done.returncode == 0, f"dpkg-buildpackage failed with {done.returncode}:\n{log[-6000:]}")


def contents(layout):
    """lintian finds nothing to warn of, and each package holds what it should, with its fields,
    valid desktop files and programs built hardened."""
    changes = sorted(layout.work.glob("zantor_*.changes"))
    expect(len(changes) == 1, f"expected one zantor_*.changes in {layout.work}, found {changes}")
    report = run(["lintian", "--pedantic", "-I", changes[0]], check=False)
    complaints = [line for line in report.stdout.splitlines() if re.match(r"[EW]: ", line)]
    expect(not complaints and report.returncode == 0,
           f"lintian complains (status {report.returncode}):\n{report.stdout}{report.stderr}")

    version = layout.version()
    wrong = []
    for package in PACKAGES:
        deb = layout.deb(package)
        listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
        held = {line.split()[5].removeprefix(".") for line in listing
                if not line.startswith("d")}
        expected = set(layout.paths(HOLDS[package]))
        expected |= {f"/usr/share/doc/{package}/{doc}" for doc in DOCS}
        if held != expected:
            wrong.append(f"{package} holds {sorted(held - expected)} more and "
                         f"{sorted(expected - held)} less than it should")
        for field, value in FIELDS[package].items():
            got = run(["dpkg-deb", "-f", deb, field]).stdout.strip()
            if got != value.format(version=version):
                wrong.append(f"{package}'s {field} is {got!r}, not {value!r}")
        if run(["dpkg-deb", "-f", deb, "Version"]).stdout.strip() != version:
            wrong.append(f"{package} is not of version {version}")
    plugin = layout.deb("gstreamer1.0-zantor")
    shown = run(["apt-cache", "show", f"./{plugin.name}"], cwd=layout.work).stdout
    for field in GSTREAMER_FIELDS:
        if not re.search(rf"^{field}$", shown, re.MULTILINE):
            wrong.append(f"apt-cache show {plugin.name} has no line {field!r}:\n{shown}")
    depends = run(["dpkg-deb", "-f", layout.deb("libzantor1"), "Depends"]).stdout
    needs = {d.split()[0] for d in depends.split(",") if d.strip()}
    if needs != LIBRARY_NEEDS:
        wrong.append(f"libzantor1 depends on {depends.strip()}, not just {sorted(LIBRARY_NEEDS)}")
    expect(not wrong, "\n".join(wrong))

    root = layout.work / "unpacked"
    shutil.rmtree(root, ignore_errors=True)
    for package in PACKAGES:
        run(["dpkg-deb", "-x", layout.deb(package), root])
    for metainfo in root.glob("usr/share/metainfo/*.metainfo.xml"):
        run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    run(["desktop-file-validate", root / "usr/share/applications/fc14.desktop"])
    for program in layout.paths(PROGRAMS):
        check_hardened(root / program.lstrip("/"))


def check_hardened(elf):
    """Linked with BIND_NOW and read-only relocations, compiled with the stack protector and
    _FORTIFY_SOURCE (which turns the calls it can check into the C library's __*_chk)."""
    dynamic = run(["readelf", "-d", "-l", "-W", elf]).stdout
    expect(re.search(r"\(FLAGS\)\s.*\bBIND_NOW\b", dynamic),
           f"{elf} is not linked with -z now (BIND_NOW)")
    expect("GNU_RELRO" in dynamic, f"{elf} is not linked with -z relro")
    imported = set(re.findall(r"\sUND\s+(\w+)", run(["readelf", "--dyn-syms", "-W", elf]).stdout))
    expect("__stack_chk_fail" in imported, f"{elf} is not compiled with the stack protector")
    expect(any(re.fullmatch(r"__\w+_chk", name) for name in imported - {"__stack_chk_fail"}),
           f"{elf} is not compiled with _FORTIFY_SOURCE")


def as_root(command):
    if os.geteuid() == 0:
        return command
    if shutil.which("sudo") and run(["sudo", "-n", "true"], check=False).returncode == 0:
        return ["sudo", "-n"] + command
    raise Failure("installing the packages needs root: run the test as root or as a user whom "
                  "sudo lets in without a password")


def installed_packages():
    out = run(["dpkg-query", "-W", "-f", "${Package}:${Architecture} ${db:Status-Status}\n"])
    return {line.split()[0] for line in out.stdout.splitlines() if line.endswith(" installed")}


def purge(names):
    """Purges the packages of `names` that dpkg knows in any state."""
    known = [n for n in names
             if run(["dpkg-query", "-W", "-f", "${db:Status-Status}", n],
                    check=False).stdout.strip() not in ("", "not-installed")]
    if known:
        run(as_root(["apt-get", "purge", "-y", "-o", f"DPkg::Lock::Timeout={LOCK_WAIT}"] + known),
            env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def installed(layout):
    """Installs the four packages with their dependencies, uses them, and purges them and every
    package that came with them, whatever the checks find."""
    for package in PACKAGES:
        layout.deb(package)
    as_root(["true"])
    # A run that was killed may have left them installed.
    purge(PACKAGES)
    before = installed_packages()
    files = []
    failure = None
    try:
        run(as_root(["apt-get", "install", "-y", "--no-install-recommends", "-o",
                     f"DPkg::Lock::Timeout={LOCK_WAIT}"] +
                    [f"./{layout.deb(p).name}" for p in PACKAGES]),
            cwd=layout.work, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        for package in PACKAGES:
            files += [Path(p) for p in run(["dpkg", "-L", package]).stdout.splitlines()]
        use_installed(layout)
    except Failure as found:
        failure = found
    finally:
        purge(sorted(installed_packages() - before) + PACKAGES)
    if failure:
        raise failure
    check_gone(files, before)


def use_installed(layout):
    version = layout.version()
    work = layout.work / "installed"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir()
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("PKG_CONFIG", "GST_", "LD_LIBRARY")) and k != "CMAKE_PREFIX_PATH"}
    lib = Path(layout.paths(["{lib}"])[0])

    out = run(["/usr/bin/fc14", "--version"], env=env).stdout
    expect(out == f"fc14 {version}\n", f"the installed fc14 --version says {out!r}")
    # The hardened build sounds as the project's own build does, sample for sample.
    renders = {}
    for sound, options in (("exact", []), ("hi-fi", ["--hifi"])):
        for who, fc14 in (("installed", "/usr/bin/fc14"), ("built", layout.fc14)):
            out = work / f"{who}-{sound}.raw"
            run([fc14, "render", layout.demo, "-o", out, "--raw"] + options, env=env)
            renders[who, sound] = out.read_bytes()
        expect(renders["installed", sound] == renders["built", sound],
               f"the installed fc14 renders the demo's {sound} sound otherwise than {layout.fc14}")

    known = [line.strip() for line in run(["ldconfig", "-p"], env=env).stdout.splitlines()
             if "libzantor" in line]
    expect(any(re.fullmatch(rf"libzantor\.so\.1 \(.*\) => {merged_usr(lib / 'libzantor.so.1')}",
                            line) for line in known),
           f"ldconfig does not know the installed libzantor.so.1 in {lib}: {known}")
    expect(MIME_TYPE_FILE.is_file(), f"the MIME database has no {MIME_TYPE_FILE}")
    expect(re.search(r"^audio/x-fc14=.*\bfc14\.desktop;", MIME_CACHE.read_text(), re.MULTILINE),
           f"{MIME_CACHE} does not open audio/x-fc14 with fc14.desktop")

    # A C program through pkg-config: it runs, and it needs only libzantor1 and the C library.
    program = work / "consumer"
    flags = run(["pkg-config", "--cflags", "--libs", "zantor"], env=env).stdout.split()
    run(["cc", "-std=c11", "-Wall", "-Wextra", "-Wpedantic", "-Werror", CONSUMER / "consumer.c",
         "-o", program] + flags, env=env)
    out = run([program, layout.demo], env=env).stdout
    expect(out.startswith(f"C: zantor {version}, header {version}, peak "),
           f"the pkg-config consumer printed {out!r}")
    depends = shlib_depends(work, program, env)
    expect([d.split()[0] for d in depends] == ["libc6", "libzantor1"],
           f"dpkg-shlibdeps says the pkg-config consumer depends on {depends}")

    # A C++ project through find_package(zantor), against both libraries.
    build = work / "cmake"
    run(["cmake", "-S", CONSUMER, "-B", build, "-DCONSUMER_LANGUAGE=CXX",
         "-DCMAKE_BUILD_TYPE=Release"], env=env)
    found = re.search(r"^zantor_DIR:PATH=(.*)$", (build / "CMakeCache.txt").read_text(),
                      re.MULTILINE)
    expect(found and found.group(1) == f"{lib}/cmake/zantor",
           f"find_package(zantor) found {found.group(1) if found else 'nothing'}")
    run(["cmake", "--build", build], env=env)
    for linkage in ("shared", "static"):
        out = run([build / f"consumer_{linkage}", layout.demo], env=env).stdout
        expect(out.startswith(f"C++: zantor {version}, header {version}, peak "),
               f"the CMake consumer_{linkage} printed {out!r}")

    # GStreamer as a desktop's player finds it: a registry of its own, the system's plugins only.
    gst_env = dict(env, GST_REGISTRY=str(work / "registry.bin"))
    inspect = run(["gst-inspect-1.0", "zantordec"], env=gst_env).stdout
    for line in (rf"Filename +{merged_usr(lib / 'gstreamer-1.0/libgstzantor.so')}",
                 rf"Version +{re.escape(version)}",
                 r"License +MIT/X11",
                 rf"Origin URL +{re.escape(layout.homepage)}"):
        expect(re.search(rf"^  {line}$", inspect, re.MULTILINE),
               f"gst-inspect-1.0 zantordec has no line {line!r}:\n{inspect}")
    decoded = work / "decoded.raw"
    run(["gst-launch-1.0", "-q", "filesrc", f"location={layout.demo}", "!", "decodebin", "!",
         "audio/x-raw,format=S16LE,rate=22050,channels=1", "!", "filesink",
         f"location={decoded}"], env=gst_env, timeout=120)
    expect(decoded.read_bytes() == renders["installed", "exact"],
           "decodebin with the installed plugin does not give fc14 render's samples")


def merged_usr(path):
    """A pattern for a path under /usr, which ldconfig and GStreamer may name by /lib where /lib
    is a link to /usr/lib."""
    return "(/usr)?" + re.escape(f"/{path.relative_to('/usr')}")


def shlib_depends(work, program, env):
    """The dependencies that dpkg-shlibdeps finds for one program, each as `name (>= version)`."""
    package = work / "shlibdeps"
    (package / "debian").mkdir(parents=True, exist_ok=True)
    (package / "debian/control").write_text("Source: consumer\n\nPackage: consumer\n"
                                            "Architecture: any\n")
    out = run(["dpkg-shlibdeps", "-O", program], cwd=package, env=env).stdout.strip()
    return [d.strip() for d in out.removeprefix("shlibs:Depends=").split(",")]


def check_gone(files, before):
    """After the purge: no package of them, none of their files, no library in ldconfig's cache,
    no MIME type and no menu entry for it, and the packages as they were before."""
    for package in PACKAGES:
        status = run(["dpkg-query", "-W", "-f", "${db:Status-Status}", package],
                     check=False).stdout.strip()
        expect(status in ("", "not-installed"), f"{package} is still known to dpkg ({status})")
    left = [str(f) for f in files if f.is_file() or f.is_symlink()]
    expect(not left, f"the purge left {left}")
    known = [line.strip() for line in run(["ldconfig", "-p"]).stdout.splitlines()
             if "libzantor" in line]
    expect(not known, f"ldconfig still lists {known}")
    expect(not MIME_TYPE_FILE.exists(), f"the MIME database still holds {MIME_TYPE_FILE}")
    expect("fc14.desktop" not in MIME_CACHE.read_text(), f"{MIME_CACHE} still names fc14.desktop")
    after = installed_packages()
    expect(after == before, f"installed before and not after: {sorted(before - after)}; after "
                            f"and not before: {sorted(after - before)}")


SCENARIOS = {"sources": sources, "build": build, "contents": contents, "installed": installed}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--fc14", required=True)
    parser.add_argument("--homepage", required=True)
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
