#!/usr/bin/env bash
# Installs what is missing, builds the release tools and plays the main job: renders the demo
# module to a WAV file and prints what the module holds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh

cmake --preset release
cmake --build --preset release -j"$jobs" --target fc14
mkdir -p out
build/release/bin/fc14 render examples/demo.fc4 -o out/demo.wav
build/release/bin/fc14 info examples/demo.fc4
echo "wrote out/demo.wav"
