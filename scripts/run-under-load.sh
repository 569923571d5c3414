#!/usr/bin/env bash
# The sound suites on a busy machine: the end-to-end, play, web and GStreamer labels with two
# busy threads for every core, and optionally a second copy of the same labels from a build
# folder of its own at the same time, repeated; any failure in any run fails. A starved device
# may put silence in, which the suites allow; everything else they check as on a quiet machine.
set -uo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'EOF'
Usage: scripts/run-under-load.sh [--runs N] [--second] [--labels REGEX]
       (or scripts/run-tests.sh --under-load ...)

  --runs N        how many times to run the labels (default 3)
  --second        also run a second copy of the labels, from build/load-second, at the same time
  --labels REGEX  the CTest labels to run (default 'e2e|play|web|gst')

Builds the win32, web and debug presets first (little to do when they are up to date). The
logs of each run are kept in build/load-runs/.
EOF
}

runs=3
second=0
labels='e2e|play|web|gst'
while (($# > 0)); do
    case "$1" in
        --runs) runs=${2:?--runs needs a count}; shift 2 ;;
        --second) second=1; shift ;;
        --labels) labels=${2:?--labels needs a regular expression}; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-under-load: --runs takes a whole number from 1, not $runs" >&2
    exit 2
fi

cores=$(nproc)
set -e
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$cores"
cmake --preset web >/dev/null
cmake --build --preset web -j"$cores"
cmake --preset debug >/dev/null
cmake --build --preset debug -j"$cores"
if ((second)); then
    cmake --preset debug -B build/load-second >/dev/null
    cmake --build build/load-second -j"$cores"
fi
set +e

# The busy loops, and the suites' runs while they last: each stopped by its own process id.
hogs=()
copies=()
stop() {
    if (($# > 0)); then
        kill "$@" 2>/dev/null
        wait "$@" 2>/dev/null
    fi
}
trap 'stop "${copies[@]}"; stop "${hogs[@]}"' EXIT
# A script's background commands ignore Ctrl-C: the trap above stops them.
trap 'exit 130' INT TERM

logs=build/load-runs
mkdir -p "$logs"
failed=()
for ((run = 1; run <= runs; run++)); do
    for ((hog = 0; hog < 2 * cores; hog++)); do
        (while :; do :; done) &
        hogs+=($!)
    done
    started=$SECONDS
    ctest --preset debug -L "$labels" -j"$cores" >"$logs/run-$run.log" 2>&1 &
    copies=($!)
    if ((second)); then
        ctest --test-dir build/load-second -L "$labels" -j"$cores" --output-on-failure \
            >"$logs/run-$run-second.log" 2>&1 &
        copies+=($!)
    fi
    results=()
    for copy in "${copies[@]}"; do
        wait "$copy"
        results+=($?)
    done
    copies=()
    stop "${hogs[@]}"
    hogs=()
    for index in "${!results[@]}"; do
        log="$logs/run-$run.log"
        ((index == 0)) || log="$logs/run-$run-second.log"
        if ((results[index] != 0)); then
            failed+=("run $run: $log")
            echo "run $run of $runs FAILED after $((SECONDS - started)) s; from $log:"
            grep -E '\*\*\*|Failed|FAILED' "$log" | grep -v '^Errors while' | head -40
        fi
    done
    echo "run $run of $runs done in $((SECONDS - started)) s with $((2 * cores)) busy threads" \
        "on $cores cores$( ((second)) && echo " and a second copy")"
done

if ((${#failed[@]} > 0)); then
    echo "run-under-load: ${#failed[@]} failing run(s):"
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo "run-under-load: all $runs run(s) passed"
