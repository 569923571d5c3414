#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite. Any failure fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh

# The Windows programs and their release package, cross-built; the end-to-end suites run them.
cmake --preset win32
cmake --build --preset win32 -j"$jobs"

cmake --preset debug
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs"
