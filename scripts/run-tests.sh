#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite. Every stage runs even
# when one before it failed; the summary names each stage that failed, and any failure fails.
#
#   scripts/run-tests.sh                 every stage, once
#   scripts/run-tests.sh --under-load    the sound suites on a machine kept busy, several times
#                                        (scripts/run-under-load.sh; --help there for its options)
set -uo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--under-load" ]]; then
    shift
    exec scripts/run-under-load.sh "$@"
fi
jobs=$(nproc)

dependencies() {
    scripts/install-deps.sh
}

# The Windows programs and their release package, cross-built; the end-to-end suites run them.
windows_programs() {
    cmake --preset win32
    cmake --build --preset win32 -j"$jobs"
}

# The web page; the web suite in the debug tests plays it in headless Chromium.
web_page() {
    cmake --preset web
    cmake --build --preset web -j"$jobs"
}

debug_build() {
    cmake --preset debug
    cmake --build --preset debug -j"$jobs"
}

debug_tests() {
    ctest --preset debug -j"$jobs"
}

# Two tunes rendering on two threads at once, and fc14 batches on eight, under ThreadSanitizer:
# any state they share fails.
thread_sanitizer() {
    cmake --preset tsan
    cmake --build --preset tsan -j"$jobs" --target zantor_api_thread_tests fc14
    ctest --preset tsan -L threads --no-tests=error
}

# Hostile modules under AddressSanitizer and UndefinedBehaviorSanitizer: every file of the
# broken-module corpus played and examined, then two minutes of the fuzz target on top of the
# corpus.
address_sanitizer() {
    cmake --preset asan
    cmake --build --preset asan -j"$jobs" --target hostile_module_tests fc14
    ctest --preset asan -j"$jobs" -L hostile --no-tests=error
}

fuzzing() {
    cmake --preset fuzz
    cmake --build --preset fuzz -j"$jobs"
    fuzz/run_fuzzers.sh build/fuzz -max_total_time=120
}

failed=()
stages=(dependencies windows_programs web_page debug_build debug_tests thread_sanitizer
        address_sanitizer fuzzing)
for stage in "${stages[@]}"; do
    echo "=== ${stage//_/ }"
    # A subshell of its own, so that the stage stops at its first failing command and the
    # script goes on to the next stage.
    (set -e; "$stage")
    status=$?
    if ((status != 0)); then
        echo "=== ${stage//_/ } FAILED (exit status $status)"
        failed+=("${stage//_/ }")
    fi
done

if ((${#failed[@]} > 0)); then
    echo "run-tests: ${#failed[@]} of ${#stages[@]} stages failed:"
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo "run-tests: all ${#stages[@]} stages passed"
