#!/usr/bin/env bash
# Runs the fuzz target of a fuzz build on top of the committed corpus and the demo module, and
# fails on any finding. The run is deterministic for a fixed -runs=N (one process, fixed seed);
# a long run passes -max_total_time=S instead. Inputs that fail are kept in out/fuzz/.
# usage: fuzz/run_fuzzers.sh BUILD_DIR LIBFUZZER_OPTION...
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR -runs=N | -max_total_time=S [option...]" >&2; exit 2; }
build=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p out/fuzz
target=api_fuzzer
# libFuzzer adds what it finds to its first directory: a scratch copy, not the repository.
mkdir -p "$work/$target"
cp fuzz/corpus/broken/*.fc4 fuzz/corpus/seeds/*.fc4 examples/demo.fc4 "$work/$target/"
# The seeds and the demo once more with the control byte (the ninth from the end) asking for the
# hi-fi sound too: at 8000 Hz mono, 48000 Hz stereo and 22050 Hz stereo with an LED filter.
python3 - "$work/$target" fuzz/corpus/seeds/*.fc4 examples/demo.fc4 <<'EOF'
import os, sys
for path in sys.argv[2:]:
    module = bytearray(open(path, "rb").read())
    for control in (0x01, 0x1B, 0x75):
        module[-9] = control
        name = f"hifi-{control:02x}-{os.path.basename(path)}"
        open(os.path.join(sys.argv[1], name), "wb").write(module)
EOF
echo "fuzzing $target $*"
"$build/bin/$target" -seed=1 -timeout=60 -print_final_stats=1 -dict=fuzz/fc14.dict \
    -artifact_prefix="out/fuzz/$target-" "$@" "$work/$target"
