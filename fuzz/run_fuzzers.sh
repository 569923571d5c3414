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
echo "fuzzing $target $*"
"$build/bin/$target" -seed=1 -timeout=60 -print_final_stats=1 -dict=fuzz/fc14.dict \
    -artifact_prefix="out/fuzz/$target-" "$@" "$work/$target"
