"""Fails when the static library defines a global name that a program linking it could clash
with: every global symbol must be a function of the C interface (zantor_*), a name inside the
C++ namespace zantor (or a member of the interface's own types, zantor_*), or one the C++
implementation emits into every program that uses it (std::, __gnu_cxx::, the placement operator
new, the personality routine's reference). A sanitizer's indicator of a variable is checked as
the variable's name.

    check_archive_names.py --nm NM ARCHIVE
"""

import argparse
import re
import subprocess
import sys

# The outermost scopes a global C++ name may have.
OWN_SCOPES = {"zantor"}
IMPLEMENTATION_SCOPES = {"std", "__gnu_cxx"}
# Special names (vtables, typeinfo, guard variables, ...) carry their entity after a prefix.
SPECIAL_PREFIX = re.compile(r"^(T[VTIS]|TH|TW|G[VR])")
# Thunks carry a call offset first: Th<offset>_ or Tv<offset>_<offset>_.
THUNK_PREFIX = re.compile(r"^(Th|Tc)n?\d+_|^Tvn?\d+_n?\d+_")
# Typeinfo and its name string for a type that is not a class or an enumeration.
UNNAMED_TYPEINFO = re.compile(r"^_ZT[IS][^\dNSZ]")
# The operators of the global namespace that the C++ implementation defines (new and delete).
IMPLEMENTATION_OPERATORS = ("nw", "na", "dl", "da")


def outermost_scope(mangled):
    """The first name of a mangled symbol's qualified name: its namespace or class, or its own
    name when it lies in the global namespace. Substitutions for std (St, Sa, Ss, ...) give
    "std"; an operator of the global namespace gives "operator" and its two-letter code."""
    rest = mangled[2:]
    while True:
        stripped = THUNK_PREFIX.sub("", SPECIAL_PREFIX.sub("", rest, count=1), count=1)
        if stripped == rest:
            break
        rest = stripped
    # A local entity (Z<function>E<entity>) lies in its function's scope.
    rest = rest.removeprefix("Z")
    # A nested name (N...E) may begin with the qualifiers of a member function.
    rest = re.sub(r"^N[rVK]*[RO]?", "", rest)
    if re.match(r"^S[tabsiod]", rest):
        return "std"
    name = re.match(r"^(\d+)", rest)
    if name:
        start = len(name.group(1))
        return rest[start:start + int(name.group(1))]
    return "operator " + rest[:2]


def clashing(symbol):
    """True when a global symbol of the archive is not one of the names it may define."""
    # AddressSanitizer gives each global variable an indicator named after it.
    symbol = symbol.removeprefix("__odr_asan.")
    if symbol.startswith("zantor_") or symbol.startswith("DW.ref."):
        return False
    if not symbol.startswith("_Z"):
        return True  # a name with C linkage, or a variable of the global namespace
    # The typeinfo of a function, pointer or built-in type, which a sanitizer emits into each
    # object that uses it, belongs to no scope and is the same in every program.
    if UNNAMED_TYPEINFO.match(symbol):
        return False
    scope = outermost_scope(symbol)
    # zantor_*: the interface's own types (zantor_tune) and their members.
    if scope in OWN_SCOPES | IMPLEMENTATION_SCOPES or scope.startswith("zantor_"):
        return False
    return scope not in {"operator " + code for code in IMPLEMENTATION_OPERATORS}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--nm", default="nm")
    parser.add_argument("archive")
    args = parser.parse_args()
    listing = subprocess.run([args.nm, "-g", "--defined-only", "-P", args.archive],
                             capture_output=True, text=True, check=True).stdout
    member = ""
    found = []
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 1 or fields[0].endswith("]:"):
            member = fields[0].rstrip(":")
            continue
        if len(fields) >= 2 and clashing(fields[0]):
            found.append((member, fields[0]))
    if not found:
        print(f"{args.archive}: every global name is the library's own or the C++ runtime's")
        return 0
    names = subprocess.run(["c++filt"], input="\n".join(s for _, s in found), capture_output=True,
                           text=True, check=True).stdout.splitlines()
    print(f"{args.archive} defines global names outside the namespace zantor that a program "
          f"linking it statically could define too:", file=sys.stderr)
    for (member, symbol), name in zip(found, names):
        print(f"  {name}  ({symbol}, in {member})", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
