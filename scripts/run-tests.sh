#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite. Any failure fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh

# The Windows programs and their release package, cross-built; the end-to-end suites run them.
cmake --preset win32
cmake --build --preset win32 -j"$jobs"

# The web page; the web suite in the debug tests plays it in headless Chromium.
cmake --preset web
cmake --build --preset web -j"$jobs"

cmake --preset debug
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs"

# Two tunes rendering on two threads at once, and fc14 batches on eight, under ThreadSanitizer:
# any state they share fails.
cmake --preset tsan
cmake --build --preset tsan -j"$jobs" --target zantor_api_thread_tests fc14
ctest --preset tsan -L threads --no-tests=error

# Hostile modules under AddressSanitizer and UndefinedBehaviorSanitizer: every file of the
# broken-module corpus played and examined, then two minutes of the fuzz target on top of the
# corpus.
cmake --preset asan
cmake --build --preset asan -j"$jobs" --target hostile_module_tests fc14
ctest --preset asan -j"$jobs" -L hostile --no-tests=error
cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs"
fuzz/run_fuzzers.sh build/fuzz -max_total_time=120
