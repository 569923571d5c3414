#!/usr/bin/env bash
# Installs what is missing, builds the release fc14 and plays the main job: the demo module
# through the sound card. Without a sound device it writes the demo to out/demo.wav instead.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh

cmake --preset release
cmake --build --preset release -j"$jobs" --target fc14
fc14=build/release/bin/fc14

status=0
"$fc14" play examples/demo.fc4 || status=$?
# The demo always plays, so 1 means there is no sound device here (fc14 has said so).
if [ "$status" -eq 1 ]; then
  mkdir -p out
  "$fc14" render examples/demo.fc4 -o out/demo.wav
  "$fc14" info examples/demo.fc4
  echo "No sound device on this machine: wrote the demo to out/demo.wav instead."
  status=0
fi
exit "$status"
